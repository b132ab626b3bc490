// RFC 8259's grammar, with a margin: whatever a parser might refuse or read otherwise is refused
// here, so that an entry checked here always parses alone as it would in the whole document.
#include "document/design_list_scan.h"

#include <array>
#include <cstdint>

namespace marrowick::document {

namespace {

/// Far below the nesting any parser allows (Qt's: 1024).
constexpr int kDeepestNesting = 256;
/// Digits enough for any design value; more might not fit a double.
constexpr int kLongestMantissa = 40;
constexpr int kLongestExponent = 2;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

class Checker {
public:
    explicit Checker(QByteArrayView text)
        : m_text(text) {}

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
        if (m_at != m_text.size())
            return std::nullopt;
        return count;
    }

private:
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
        if (m_text.sliced(m_at).startsWith(word)) {
            m_at += word.size();
            return true;
        }
        return false;
    }

    bool value(int depth) {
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

    qsizetype digits() {
        const qsizetype from = m_at;
        while (m_at < m_text.size() && isDigit(m_text[m_at]))
            ++m_at;
        return m_at - from;
    }

    bool number() {
        take('-');
        if (!isDigit(peek()))
            return false;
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
        if (mantissa > kLongestMantissa)
            return false;
        if (take('e') || take('E')) {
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
        constexpr std::array<std::uint32_t, 4> kLeast = {0, 0x80, 0x800, 0x10000};
        if (point < kLeast.at(more) || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff))
            return false;
        return !((point >= 0xfdd0 && point <= 0xfdef) || (point & 0xfffeu) == 0xfffeu);
    }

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

    QByteArrayView m_text;
    qsizetype m_at = 0;
};

} // namespace

std::optional<qsizetype> CheckedListLength(QByteArrayView text) {
    return Checker(text).list();
}

ListEntries::ListEntries(QByteArrayView text)
    : m_text(text) {
    while (m_position < m_text.size() && m_text[m_position] != '[')
        ++m_position;
    ++m_position;
}

QByteArrayView ListEntries::next() {
    // The text is known well formed: only strings and nesting decide where an entry ends.
    while (m_position < m_text.size() && (isSpace(m_text[m_position]) || m_text[m_position] == ','))
        ++m_position;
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
            if (--depth == 0) {
                ++m_position;
                break;
            }
        } else if (depth == 0 && (c == ',' || isSpace(c)))
            break;
    }
    return m_text.sliced(from, m_position - from);
}

} // namespace marrowick::document
