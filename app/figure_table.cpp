/*
 * Makes and fills tables the user can neither edit nor select in. FigureTable sets up the empty
 * grid, SetFigureCell fills it, and FitTableHeight measures the rows as they then stand, so it
 * belongs after the filling.
 */
#include "app/figure_table.h"

#include <QHeaderView>
#include <QTableWidget>

namespace marrowick {

QTableWidget* FigureTable(const char* name, int rows, const QStringList& columns, QWidget* parent) {
    auto* table = new QTableWidget(rows, int(columns.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(columns);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return table;
}

void FitTableHeight(QTableWidget* table) {
    // A header of 24 pixels, five rows of 20 and a frame of 1 give 24 + 100 + 2 = 126. Rows that
    // grow later need another call, since no scroll bar would reach them.
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height() +
                          table->verticalHeader()->length() + 2 * table->frameWidth());
}

void SetFigureCell(QTableWidget* table, int row, int column, const QString& text,
                   const QString& tip) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item->setToolTip(tip);
    // The table owns the item and deletes the one it replaces, so cells can be refilled freely.
    table->setItem(row, column, item);
}

} // namespace marrowick
