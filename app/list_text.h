// The window's lists take typed text too: showing a text selects its entry where it has one.
#pragma once

#include <QComboBox>
#include <QString>

namespace marrowick {

/// Shows `text` in an editable list, selecting the entry of that text if there is one.
inline void SetListText(QComboBox* list, const QString& text) {
    const int entry = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0)
        list->setCurrentIndex(entry);
    list->setEditText(text);
}

} // namespace marrowick
