// RFC 8259's grammar, with a margin: whatever a parser might refuse or read otherwise is refused
// here, so that an entry checked here always parses alone as it would in the whole document.
#include "document/design_list_scan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace marrowick::document {

namespace {

/// Far below the nesting any parser allows (Qt's: 1024).
constexpr int kDeepestNesting = 256;
/// Digits enough for any design value; more might not fit a double.
constexpr int kLongestMantissa = 40;
// With the mantissa's limit this keeps values well inside a double: 40 digits with e99 stay below
// 1e139, where a double reaches about 1.8e308.
constexpr int kLongestExponent = 2;

// These four are all the whitespace JSON has; the library's isspace would also take a vertical tab
// and a form feed.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

/// The whole text in memory.
class WholeText {
public:
    // Gives the checker the same three members as ReadText; with the bytes already in memory no
    // read can come short.
    explicit WholeText(QByteArrayView text)
        : m_text(text) {}
    char operator[](qsizetype at) const { return m_text[at]; }
    qsizetype size() const { return m_text.size(); }
    bool failed() const { return false; }

private:
    QByteArrayView m_text;
};

/// A file's text read forward through a bounded buffer: the check looks at most a few bytes
/// behind where it is. A read that fails (a file cut short meanwhile) reads as a NUL, which no
/// list takes, and marks the check failed.
class ReadText {
public:
    // `read` is held by reference and called during the check, so it must outlive this object.
    ReadText(qint64 size, const ListTextReader& read)
        : m_size(size)
        , m_read(read) {}
    // A byte outside the window moves the window first. If it is still outside afterwards, the
    // read came short and the NUL stands in for it.
    char operator[](qint64 at) const {
        if (at < m_start || at >= m_start + m_filled)
            fill(at);
        return at >= m_start && at < m_start + m_filled ? m_buffer[std::size_t(at - m_start)]
                                                        : '\0';
    }
    qint64 size() const { return m_size; }
    bool failed() const { return m_failed; }

private:
    /// Bytes kept behind the one asked for: the check's look back over a \u escape.
    static constexpr qint64 kBehind = 64;
    // The window starts 64 bytes before the byte asked for: when byte 1048576 is the first beyond
    // a full buffer, the next window starts at 1048512. Without that overlap, a look back just
    // after a refill would move the window back again.
    void fill(qint64 at) const {
        m_start = std::max<qint64>(0, at - kBehind);
        const qint64 wanted = std::min<qint64>(qint64(m_buffer.size()), m_size - m_start);
        m_filled = wanted > 0 ? m_read(m_start, m_buffer.data(), wanted) : 0;
        // A negative count, a reader's error, is also less than wanted; it is marked as a failure
        // and then made 0 so that the window's bounds stay valid.
        if (m_filled < wanted) {
            m_failed = true;
            m_filled = std::max<qint64>(0, m_filled);
        }
    }

    qint64 m_size;
    const ListTextReader& m_read;
    // The buffer and its bounds are mutable because reading through the const operator moves the
    // window; one object therefore cannot serve two threads at once.
    mutable std::vector<char> m_buffer = std::vector<char>(std::size_t(1) << 20);
    mutable qint64 m_start = 0;
    mutable qint64 m_filled = 0;
    mutable bool m_failed = false;
};

// A recursive descent over the text. Each rule starts at `m_at` and, when it succeeds, leaves it
// just behind what it took. A rule that fails need not put it back, since the whole check then
// ends.
template <typename Text> class Checker {
public:
    explicit Checker(const Text& text)
        : m_text(text) {}

    // "[]" counts 0 entries. "[1,]" is refused, because after a comma a value must follow and "]"
    // starts none.
    std::optional<qsizetype> list() {
        skipSpace();
        if (!take('['))
            return std::nullopt;
        qsizetype count = 0;
        skipSpace();
        if (!take(']')) {
            do {
                skipSpace();
                if (!value(1))
                    return std::nullopt;
                ++count;
                skipSpace();
            } while (take(','));
            if (!take(']'))
                return std::nullopt;
        }
        skipSpace();
        // Nothing but whitespace may follow the list. The reader is asked as well, because a read
        // that came short once may be made good by the next one, and the check would then reach
        // the end all the same.
        if (m_at != m_text.size() || m_text.failed())
            return std::nullopt;
        return count;
    }

private:
    // The end of the text reads as NUL, which starts no value and matches no character the rules
    // ask for.
    char peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }
    bool take(char c) {
        if (peek() != c || m_at == m_text.size())
            return false;
        ++m_at;
        return true;
    }
    void skipSpace() {
        while (m_at < m_text.size() && isSpace(m_text[m_at]))
            ++m_at;
    }
    bool literal(QByteArrayView word) {
        // The length is tested first, so the comparison never reads beyond the end.
        if (m_at + word.size() > m_text.size())
            return false;
        for (qsizetype i = 0; i < word.size(); ++i)
            if (m_text[m_at + i] != word[i])
                return false;
        m_at += word.size();
        return true;
    }

    bool value(int depth) {
        // Entries start at depth 1, so this bounds the recursion, and with it the stack, for a
        // text of nothing but brackets.
        if (depth > kDeepestNesting)
            return false;
        switch (peek()) {
        case '{':
            return object(depth);
        case '[':
            return array(depth);
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    // Called with `m_at` on the opening brace. Only the grammar is judged: a key that comes twice
    // is not refused.
    bool object(int depth) {
        ++m_at;
        skipSpace();
        if (take('}'))
            return true;
        do {
            skipSpace();
            if (peek() != '"' || !string())
                return false;
            skipSpace();
            if (!take(':'))
                return false;
            skipSpace();
            if (!value(depth + 1))
                return false;
            skipSpace();
        } while (take(','));
        return take('}');
    }

    bool array(int depth) {
        ++m_at;
        skipSpace();
        if (take(']'))
            return true;
        do {
            skipSpace();
            if (!value(depth + 1))
                return false;
            skipSpace();
        } while (take(','));
        return take(']');
    }

    // Returns how many digits were passed, possibly 0; the callers decide whether none, or too
    // many, is an error.
    qsizetype digits() {
        const qsizetype from = m_at;
        while (m_at < m_text.size() && isDigit(m_text[m_at]))
            ++m_at;
        return m_at - from;
    }

    // Any character that starts no other value ends up here too, and is refused for want of a
    // digit.
    bool number() {
        take('-');
        if (!isDigit(peek()))
            return false;
        // A leading zero must stand alone: "0" and "0.5" pass, "01" does not.
        const bool zero = peek() == '0';
        qsizetype mantissa = digits();
        if (zero && mantissa > 1)
            return false;
        if (take('.')) {
            const qsizetype fraction = digits();
            if (fraction == 0)
                return false;
            mantissa += fraction;
        }
        // The digits on both sides of the point count, leading zeros included: 0.001 has 4.
        if (mantissa > kLongestMantissa)
            return false;
        if (take('e') || take('E')) {
            // One sign at most is taken, so "1e+-5" finds no digits after the plus and is refused.
            if (!take('+'))
                take('-');
            const qsizetype exponent = digits();
            if (exponent == 0 || exponent > kLongestExponent)
                return false;
        }
        return true;
    }

    /// A code point's UTF-8 continuation bytes after its lead, or false; overlong forms,
    /// surrogates and noncharacters are refused.
    bool multiByte(unsigned char lead) {
        // The lead gives the number of bytes to follow and the top bits of the code point. For c3
        // a9 it gives 3, and the next byte makes (3 << 6) | 0x29 = 0xe9. Leads c0 and c1 could
        // only begin overlong forms, and those above f4 lie beyond 0x10ffff.
        int more = 0;
        std::uint32_t point = 0;
        if (lead >= 0xc2 && lead <= 0xdf) {
            more = 1;
            point = lead & 0x1fu;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            more = 2;
            point = lead & 0x0fu;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            more = 3;
            point = lead & 0x07u;
        } else
            return false;
        for (int i = 0; i < more; ++i) {
            const auto c = static_cast<unsigned char>(peek());
            if (m_at == m_text.size() || (c & 0xc0u) != 0x80u)
                return false;
            point = (point << 6u) | (c & 0x3fu);
            ++m_at;
        }
        // Indexed by the count of continuation bytes: e0 82 a9 gives 0xa9, below the 0x800 that
        // three bytes must reach, and is refused as overlong.
        constexpr std::array<std::uint32_t, 4> kLeast = {0, 0x80, 0x800, 0x10000};
        if (point < kLeast.at(more) || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
            return false;
        // The mask finds the last two code points of any plane, such as 0x1fffe and 0x1ffff.
        return !((point >= 0xfdd0 && point <= 0xfdef) || (point & 0xfffeu) == 0xfffeu);
    }

    // Starts on the opening quote and ends behind the closing one. A raw control character, a line
    // break among them, is refused; it has to be escaped.
    bool string() {
        ++m_at;
        while (m_at < m_text.size()) {
            const auto c = static_cast<unsigned char>(m_text[m_at++]);
            if (c == '"')
                return true;
            if (c < 0x20)
                return false;
            if (c == '\\') {
                const char escaped = peek();
                if (m_at == m_text.size())
                    return false;
                ++m_at;
                if (escaped == 'u') {
                    if (m_at + 4 > m_text.size())
                        return false;
                    for (int i = 0; i < 4; ++i)
                        if (!isHex(m_text[m_at + i]))
                            return false;
                    // A surrogate escape, paired or not, is left to the whole parse.
                    const char first = m_text[m_at];
                    // Two digits settle it, as the surrogates run from d800 to dfff: d83d is
                    // refused, d7ff is not.
                    const char second = m_text[m_at + 1];
                    if ((first == 'd' || first == 'D') &&
                        QByteArrayView("89abcdefABCDEF").contains(second))
                        return false;
                    m_at += 4;
                } else if (!QByteArrayView("\"\\/bfnrt").contains(escaped))
                    return false;
            } else if (c >= 0x80 && !multiByte(c))
                return false;
        }
        return false;
    }

    const Text& m_text;
    qint64 m_at = 0;
};

} // namespace

std::optional<qsizetype> CheckedListLength(QByteArrayView text) {
    const WholeText whole(text);
    return Checker(whole).list();
}

std::optional<qsizetype> CheckedListLength(qint64 size, const ListTextReader& read) {
    const ReadText file(size, read);
    return Checker(file).list();
}

// A checked list has nothing but whitespace before its bracket, so the first "[" found is the
// list's own.
ListEntries::ListEntries(QByteArrayView text)
    : m_text(text) {
    while (m_position < m_text.size() && m_text[m_position] != '[')
        ++m_position;
    ++m_position;
}

// `from` must not lie inside a string: its closing quote would be taken for an opening one, and
// the entries would be split wrongly from there on.
ListEntries::ListEntries(QByteArrayView text, qsizetype from)
    : m_text(text)
    , m_position(from) {}

// The view returned points into the list's text, so that text must outlive it. From [1, {"a":[2]}]
// the first call gives 1, ending at the comma; the second goes to depth 2 and ends behind the
// brace that brings it back to 0.
QByteArrayView ListEntries::next() {
    // The text is known well formed: only strings and nesting decide where an entry ends.
    while (m_position < m_text.size() && (isSpace(m_text[m_position]) || m_text[m_position] == ','))
        ++m_position;
    // The position stays on the closing bracket, so further calls keep giving an empty view.
    if (m_position >= m_text.size() || m_text[m_position] == ']')
        return {};
    const qsizetype from = m_position;
    int depth = 0;
    bool inString = false;
    for (; m_position < m_text.size(); ++m_position) {
        const char c = m_text[m_position];
        if (inString) {
            if (c == '\\')
                ++m_position;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if (c == '}' || c == ']') {
            if (depth == 0)
                break; // the list's own end, after a scalar entry
            // The closing bracket belongs to the entry, so the position moves behind it before the
            // loop ends; a scalar's delimiter is left for the next call to skip.
            if (--depth == 0) {
                ++m_position;
                break;
            }
        } else if (depth == 0 && (c == ',' || isSpace(c)))
            break;
    }
    // A text cut within an entry may end on an escape's backslash.
    m_position = std::min(m_position, m_text.size());
    // An entry cut short by the part's end is given as far as it goes, with the position at the
    // part's end.
    return m_text.sliced(from, m_position - from);
}

} // namespace marrowick::document
