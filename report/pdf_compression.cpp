// The compression of the report's PDF streams. Qt's PDF writer deflates every page's content at
// zlib's default level (6) and has no setting for it; the pages are the charts' paths and glyph
// outlines, numbers that repeat in short runs, on which level 6's long match searches were half
// of the report's time. This definition is found before zlib's by the dynamic linker (the
// executable's symbols come first), so the writer's streams are deflated at a faster level: the
// same data, as a reader inflates it, a few per cent larger.
#include <zlib.h>

namespace {

/// zlib's level 4 (lazy matching, chains of 16): on the report's chart pages a quarter of level
/// 6's time for 5 per cent more bytes. A caller's own level is kept.
constexpr int kPdfStreamLevel = 4;

/// zlib's deflateInit_ asks for its default memory level (deflate.c's DEF_MEM_LEVEL).
constexpr int kDefaultMemoryLevel = 8;

} // namespace

extern "C" int deflateInit_(z_streamp stream, int level, const char* version, int streamSize) {
    return deflateInit2_(stream, level == Z_DEFAULT_COMPRESSION ? kPdfStreamLevel : level,
                         Z_DEFLATED, MAX_WBITS, kDefaultMemoryLevel, Z_DEFAULT_STRATEGY, version,
                         streamSize);
}
