// Text the user typed (a design's name, a file's name) laid out beside the report's own: the
// directional formatting characters are taken out first, since one of them (U+202E, say) turns
// the rest of the line round and makes a name or a value read as something else.
#pragma once

#include <QString>

namespace marrowick::document {

/// Whether `c` is a directional formatting character: the embeddings and overrides
/// U+202A..U+202E, the isolates U+2066..U+2069, the marks U+200E, U+200F and U+061C.
bool IsBidiControl(QChar c);

/// `text` without its directional formatting characters.
QString WithoutBidiControls(QString text);

} // namespace marrowick::document
