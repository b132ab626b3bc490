// Qt 6.4's JSON writer's rules, taken from what it writes: every member in the order of its
// key; a whole double of at most 2^53 in plain digits, any other double in the shorter of its
// plain and exponent forms (the plain one on a tie) with the fewest digits that read back the
// same; "-0" as "0"; in strings '"', '\\' and the controls escaped (\b \f \n \r \t by name, the
// rest as \u00xx), a lone surrogate as \uxxxx, everything else as UTF-8.
#include "tool/json_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace marrowick::tool {

namespace {

char hexDigit(unsigned value) {
    return "0123456789abcdef"[value & 0xf];
}

// Called with 0x80 and above only, since ASCII is handled before it, so the shortest form here is
// two bytes: U+00E9 gives c3 a9. The last byte, the low six bits, is common to all three lengths.
void appendUtf8(std::string& out, char32_t code) {
    if (code < 0x800) {
        out += char(0xc0 | (code >> 6));
    } else if (code < 0x10000) {
        out += char(0xe0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3f));
    } else {
        out += char(0xf0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3f));
        out += char(0x80 | ((code >> 6) & 0x3f));
    }
    out += char(0x80 | (code & 0x3f));
}

/// Whether `text` is printable ASCII without a quote or a backslash: written as it is.
bool plainAscii(std::string_view text) {
    // A byte of 0x80 or more fails one of the two range tests whether char is signed or not, so
    // UTF-8 text always takes the decoding path.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
}

void indent(QByteArray& out, int depth) {
    out.append(4 * qsizetype(depth), ' ');
}

} // namespace

// Gets the shortest digits and the exponent from std::to_chars, works out the length of both forms
// from them and writes the shorter one. No terminator is written, so a caller has to use the
// returned end.
char* WriteJsonNumber(double value, char* out) {
    if (!std::isfinite(value))
        return std::copy_n("null", 4, out);
    constexpr double kLargestWhole = 9007199254740992.0; // 2^53
    // Up to 2^53 a whole double fits a long long exactly; the cast also drops the sign of -0.
    if (std::fabs(value) <= kLargestWhole && std::trunc(value) == value)
        return std::to_chars(out, out + kLongestJsonNumber, static_cast<long long>(value)).ptr;
    std::array<char, kLongestJsonNumber> scientific{};
    const char* const end =
        std::to_chars(scientific.begin(), scientific.end(), value, std::chars_format::scientific)
            .ptr;
    const char* c = scientific.begin();
    // The sign goes out first because both forms carry it, so it plays no part in comparing their
    // lengths.
    if (*c == '-')
        *out++ = *c++;
    const char* const e = std::find(c, end, 'e');
    std::array<char, kLongestJsonNumber> digits{};
    int count = 0;
    for (const char* d = c; d != e; ++d)
        if (*d != '.')
            digits[std::size_t(count++)] = *d;
    int exponent = 0;
    // std::from_chars accepts a minus but no plus, so only a plus is stepped over.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    const int point = exponent + 1; // digits before the decimal point
    // The digits, a point if there is more than one digit, the "e" with its sign, then at least
    // two exponent digits. 0.0001 takes 5 characters as 1e-04 against 6 in plain form, so the
    // exponent form is written; 0.001 takes 5 either way and stays plain.
    const int exponentForm = count + (count > 1 ? 1 : 0) + 2 + (std::abs(exponent) >= 100 ? 3 : 2);
    const int plainForm = point <= 0 ? 2 - point + count : (count > point ? count + 1 : point);
    if (plainForm > exponentForm)
        return std::copy(c, end, out);
    const char* const first = digits.data();
    // 0.05 has the digit 5 and point -1: "0.", one zero, then the digit.
    if (point <= 0) {
        out = std::copy_n("0.", 2, out);
        out = std::fill_n(out, -point, '0');
        return std::copy_n(first, count, out);
    }
    // 1234.5 has five digits and point 4, so the decimal point goes after the fourth.
    if (count > point) {
        out = std::copy_n(first, point, out);
        *out++ = '.';
        return std::copy(first + point, first + count, out);
    }
    // Only whole values above 2^53 get here, the smaller ones having returned as integers; zeros
    // fill the places between the last significant digit and the decimal point.
    out = std::copy_n(first, count, out);
    return std::fill_n(out, point - count, '0');
}

std::string JsonNumber(double value) {
    std::array<char, kLongestJsonNumber> text{};
    return {text.data(), WriteJsonNumber(value, text.data())};
}

std::string JsonEscaped(const QString& text) {
    std::string out;
    out.reserve(std::size_t(text.size()));
    const auto* c = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = c + text.size();
    while (c != end) {
        const char16_t u = *c++;
        if (u >= 0x80) {
            const bool high = u >= 0xd800 && u < 0xdc00;
            // The test for the end comes before the look at the next unit, so a high surrogate
            // ending the text counts as a lone one. The pair d83d de00 gives 0x10000 + 0xf400 +
            // 0x200 = U+1F600.
            if (high && c != end && *c >= 0xdc00 && *c < 0xe000) {
                appendUtf8(out, 0x10000 + ((char32_t(u) - 0xd800) << 10) + (*c++ - 0xdc00));
            } else if (u >= 0xd800 && u < 0xe000) {
                out += "\\u";
                // Highest four bits first; hexDigit masks off whatever the shift leaves above
                // them.
                for (const int shift : {12, 8, 4, 0})
                    out += hexDigit(unsigned(u) >> shift);
            } else {
                appendUtf8(out, u);
            }
            continue;
        }
        if (u >= 0x20 && u != '"' && u != '\\') {
            out += char(u);
            continue;
        }
        out += '\\';
        switch (u) {
        case '"':
        case '\\':
            out += char(u);
            break;
        case '\b':
            out += 'b';
            break;
        case '\f':
            out += 'f';
            break;
        case '\n':
            out += 'n';
            break;
        case '\r':
            out += 'r';
            break;
        case '\t':
            out += 't';
            break;
        default:
            out += "u00";
            out += hexDigit(unsigned(u) >> 4);
            out += hexDigit(u);
        }
    }
    return out;
}

// The number is written into m_scalar while m_scalarSize is being initialised. This relies on
// m_scalar being declared first in the class: in the other order its own initialiser would run
// later and overwrite the text.
JsonText::JsonText(double value)
    : m_scalarSize(std::uint8_t(WriteJsonNumber(value, m_scalar.data()) - m_scalar.data())) {}

JsonText::JsonText(qint64 value)
    : m_scalarSize(std::uint8_t(
          std::to_chars(m_scalar.data(), m_scalar.data() + m_scalar.size(), value).ptr -
          m_scalar.data())) {}

JsonText::JsonText(bool value)
    : m_scalarSize(value ? 4 : 5) {
    std::copy_n(value ? "true" : "false", m_scalarSize, m_scalar.data());
}

JsonText::JsonText(const QString& text)
    : m_kind(Kind::Text)
    , m_text('"' + JsonEscaped(text) + '"') {}

JsonText::JsonText(std::string_view text)
    : m_kind(Kind::Text) {
    // The common case needs neither the trip through QString nor a scan for escapes; both branches
    // give the same text for plain ASCII.
    if (plainAscii(text))
        m_text.assign(1, '"').append(text).append(1, '"');
    else
        m_text = '"' + JsonEscaped(QString::fromUtf8(text.data(), qsizetype(text.size()))) + '"';
}

// Members may be listed in any order, as each goes through insert and is sorted there; of two with
// the same key the later one stays.
JsonText JsonText::Object(std::initializer_list<Member> members) {
    JsonText object;
    object.m_kind = Kind::Object;
    object.m_children.reserve(members.size());
    for (const Member& member : members)
        object.insert(member.first, member.second);
    return object;
}

JsonText JsonText::Array(std::initializer_list<JsonText> elements) {
    JsonText array;
    array.m_kind = Kind::Array;
    array.m_children.assign(elements.begin(), elements.end());
    return array;
}

// The key is stored inside the value in its escaped form, the same for both overloads, so a key
// given as a QString and as UTF-8 finds the same member.
JsonText& JsonText::insert(std::string_view key, JsonText value) {
    value.m_key = plainAscii(key)
                      ? std::string(key)
                      : JsonEscaped(QString::fromUtf8(key.data(), qsizetype(key.size())));
    return placed(std::move(value));
}

JsonText& JsonText::insert(const QString& key, JsonText value) {
    value.m_key = JsonEscaped(key);
    return placed(std::move(value));
}

// Expects an object made by Object: the kind is not changed here, and a value still of the scalar
// kind would go on writing only its scalar text. The binary search holds because all members of an
// object come in through this method.
JsonText& JsonText::placed(JsonText member) {
    // Kept in the order of the keys, as QJsonObject keeps them (the keys are ASCII, so bytes
    // order them as its UTF-16 does); a key inserted again replaces its value.
    const auto at = std::lower_bound(
        m_children.begin(), m_children.end(), member.m_key,
        [](const JsonText& child, const std::string& key) { return child.m_key < key; });
    // The end has to be ruled out before the key is read: lower_bound returns it for an empty
    // object or a key beyond the last.
    if (at != m_children.end() && at->m_key == member.m_key)
        *at = std::move(member);
    else
        m_children.insert(at, std::move(member));
    return *this;
}

JsonText& JsonText::append(JsonText value) {
    m_children.push_back(std::move(value));
    return *this;
}

// Strings and scalars were formatted when they were built and are only copied here; objects and
// arrays recurse. The opening bracket is not indented, because the caller has already written the
// indentation and any key before it.
void JsonText::writeTo(QByteArray& out, int depth) const {
    if (m_kind == Kind::Text) {
        out.append(m_text.data(), qsizetype(m_text.size()));
        return;
    }
    if (m_kind == Kind::Scalar) {
        out.append(m_scalar.data(), m_scalarSize);
        return;
    }
    const bool object = m_kind == Kind::Object;
    out += object ? "{\n" : "[\n";
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const JsonText& child = m_children[i];
        indent(out, depth + 1);
        if (object) {
            out += '"';
            out.append(child.m_key.data(), qsizetype(child.m_key.size()));
            out += "\": ";
        }
        child.writeTo(out, depth + 1);
        // JSON allows no comma after the last element. With no children the loop is skipped and
        // the closing bracket follows on a line of its own.
        out += i + 1 == m_children.size() ? "\n" : ",\n";
    }
    indent(out, depth);
    out += object ? '}' : ']';
}

} // namespace marrowick::tool
