// A design file's list read an entry at a time, without the whole document parsed: the list's
// array is checked once, strictly, and then each entry's text is handed out in turn to be parsed
// alone. Whatever this check is unsure of (a byte-order mark, a number that may not fit, a
// surrogate escape) it refuses, and the file is then parsed whole, as before.
#pragma once

#include <QByteArrayView>

#include <functional>
#include <optional>

namespace marrowick::document {

/// The number of entries of `text` when it is one JSON array (between whitespace) whose every
/// value this check is sure any JSON parser takes; empty when it is anything else.
std::optional<qsizetype> CheckedListLength(QByteArrayView text);

/// Reads up to `size` bytes of a text from `offset` into `into`; the count read, less when the
/// text ends or cannot be read.
using ListTextReader = std::function<qint64(qint64 offset, char* into, qint64 size)>;

/// The same check of a text of `size` bytes `read` gives, read forward in a bounded buffer;
/// empty too when a read comes short.
std::optional<qsizetype> CheckedListLength(qint64 size, const ListTextReader& read);

/// The entries of a list CheckedListLength took, in order, each as its text.
class ListEntries {
public:
    ListEntries() = default;
    explicit ListEntries(QByteArrayView text);
    /// The entries of a part of such a list from `from` on, where an entry (or the space and
    /// comma before one) starts; the last may be cut short where the part ends.
    ListEntries(QByteArrayView text, qsizetype from);
    /// The next entry's text; empty after the last.
    QByteArrayView next();
    /// How far into the text the entries handed out reach.
    qsizetype position() const { return m_position; }

private:
    QByteArrayView m_text;
    qsizetype m_position = 0;
};

} // namespace marrowick::document
