// A design file's list read an entry at a time, without the whole document parsed: the list's
// array is checked once, strictly, and then each entry's text is handed out in turn to be parsed
// alone. Whatever this check is unsure of (a byte-order mark, a number that may not fit, a
// surrogate escape) it refuses, and the file is then parsed whole, as before.
#pragma once

#include <QByteArrayView>

#include <optional>

namespace marrowick::document {

/// The number of entries of `text` when it is one JSON array (between whitespace) whose every
/// value this check is sure any JSON parser takes; empty when it is anything else.
std::optional<qsizetype> CheckedListLength(QByteArrayView text);

/// The entries of a list CheckedListLength took, in order, each as its text.
class ListEntries {
public:
    ListEntries() = default;
    explicit ListEntries(QByteArrayView text);
    /// The next entry's text; empty after the last.
    QByteArrayView next();
    /// How far into the text the entries handed out reach.
    qsizetype position() const { return m_position; }

private:
    QByteArrayView m_text;
    qsizetype m_position = 0;
};

} // namespace marrowick::document
