// The read-only tables of figures the Analysis window's pages show, made one way.
#pragma once

#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;

namespace marrowick {

/// A table of `rows` rows under `columns`' headings, read-only, its columns sharing the width
/// and its rows as tall as their text, with no vertical scroll bar.
QTableWidget* FigureTable(const char* name, int rows, const QStringList& columns, QWidget* parent);

/// Makes `table` as tall as its rows, so that a page holds no empty grey below them.
void FitTableHeight(QTableWidget* table);

/// Puts `text` right-aligned into the cell, with `tip` as its tool tip.
void SetFigureCell(QTableWidget* table, int row, int column, const QString& text,
                   const QString& tip = {});

} // namespace marrowick
