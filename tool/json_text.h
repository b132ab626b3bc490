// A JSON value built and written straight into text, byte for byte as Qt 6.4's QJsonDocument
// writes the same QJsonObject indented: members in the order of their keys, numbers in its
// shortest form, strings escaped as it escapes them. Without the CBOR containers behind
// QJsonObject, a design's JSON costs a fraction of theirs.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marrowick::tool {

/// Room for any number JsonText writes: "-2.2250738585072014e-308" and a 64-bit integer fit.
inline constexpr std::size_t kLongestJsonNumber = 32;

class JsonText {
public:
    /// null.
    JsonText() = default;
    JsonText(std::nullptr_t) {}
    /// A number, null where it is not finite (as QJsonDocument writes it).
    JsonText(double value);
    JsonText(int value)
        : JsonText(qint64(value)) {}
    JsonText(qint64 value);
    JsonText(bool value);
    JsonText(const QString& text);
    /// `text` read as UTF-8, as QString::fromStdString reads it.
    JsonText(std::string_view text);
    JsonText(const std::string& text)
        : JsonText(std::string_view(text)) {}
    JsonText(const char*) = delete; // would be taken for a bool

    using Member = std::pair<std::string_view, JsonText>;
    static JsonText Object(std::initializer_list<Member> members = {});
    static JsonText Array(std::initializer_list<JsonText> elements = {});

    /// A member of an object; one of the same key already there is replaced, as
    /// QJsonObject::insert replaces it.
    JsonText& insert(std::string_view key, JsonText value);
    JsonText& insert(const QString& key, JsonText value);
    JsonText& insert(const char* key, JsonText value) {
        return insert(std::string_view(key), std::move(value));
    }
    /// An element at the end of an array.
    JsonText& append(JsonText value);

    /// The value as QJsonDocument::Indented writes it nested `depth` levels deep, without the
    /// line end after it.
    void writeTo(QByteArray& out, int depth) const;

private:
    JsonText& placed(JsonText member);

    enum class Kind { Scalar, Text, Object, Array };
    Kind m_kind = Kind::Scalar;
    /// A number's, a bool's or null's text, without an allocation.
    std::array<char, kLongestJsonNumber> m_scalar{'n', 'u', 'l', 'l'};
    std::uint8_t m_scalarSize = 4;
    std::string m_key;                ///< as a member of an object, escaped
    std::string m_text;               ///< a string's text, quoted and escaped
    std::vector<JsonText> m_children; ///< the members or elements
};

/// `value` as QJsonDocument writes a double: QByteArray::number(value, 'g',
/// QLocale::FloatingPointShortest), but a whole number up to 2^53 in full, and "null" where the
/// value is not finite.
std::string JsonNumber(double value);
/// JsonNumber written at `out`, which has room for kLongestJsonNumber characters; the end.
char* WriteJsonNumber(double value, char* out);
/// `text` escaped as QJsonDocument escapes a string, without the quotes.
std::string JsonEscaped(const QString& text);

} // namespace marrowick::tool
