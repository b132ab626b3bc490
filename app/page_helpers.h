// What the Analysis window's pages build and show alike: the read-only tables of figures and
// their cells, the wrapping notes and status lines, the boxes numbers are typed into set out two a
// row, and the inputs column beside the results.
#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace marrowick {

namespace analysis {
struct FrequencyFigures;
}

/// A table of `rows` rows under `columns`' headings, read-only, its columns sharing the width
/// and its rows as tall as their text, with no vertical scroll bar.
QTableWidget* FigureTable(const char* name, int rows, const QStringList& columns, QWidget* parent);
/// The same with a row a title of `rows`, as tall as those rows.
QTableWidget* FigureTable(const char* name, const QStringList& rows, const QStringList& columns,
                          QWidget* parent);

/// Makes `table` as tall as its rows, so that a page holds no empty grey below them.
void FitTableHeight(QTableWidget* table);

/// Puts `text` right-aligned into the cell, with `tip` as its tool tip.
void SetFigureCell(QTableWidget* table, int row, int column, const QString& text,
                   const QString& tip = {});
/// A dash in every cell of `column`.
void ClearFigureColumn(QTableWidget* table, int column);
/// A dash in every cell.
void ClearFigureCells(QTableWidget* table);

/// The frequency response's figures down `column` from `firstRow`: the 0 dB crossover, the
/// phase margin, the -3 dB bandwidth and, `withPeaking`, the closed loop's peaking; dashes
/// where the open loop's gain never falls through 1.
void SetFrequencyFigureCells(QTableWidget* table, int firstRow, int column,
                             const std::optional<analysis::FrequencyFigures>& figures,
                             bool withPeaking);

/// A label named `name` whose text wraps: a page's status line or a note under its figures.
QLabel* NoteLabel(const char* name, QWidget* parent);
/// Says `message` in a page's status line, in red where the user's inputs are at fault.
void ShowStatus(QLabel* status, const QString& message, bool fault);

/// A box a number is typed into, named `name`, with `tip` saying what it takes.
QLineEdit* NumberBox(const char* name, const QString& tip, QWidget* parent);

struct CaptionedBox {
    QString caption;
    QWidget* box;
};
/// `boxes` in a group titled `title`, two a row (caption, box, caption, box), each box at least
/// `boxWidth` wide and the boxes sharing the spare width.
QGroupBox* BoxPairsGroup(const QString& title, std::initializer_list<CaptionedBox> boxes,
                         int boxWidth, QWidget* parent);

/// Lays out a page just shown at once: a chart it then draws is laid out at its size once,
/// not at the size it had while hidden and again when the posted layout request comes.
void LayOutNow(QWidget* page);

/// Lays `page` out as `inputs`, scrolled upright and as narrow as they allow, beside `results`,
/// which start `resultsShare` times as wide and take whatever width the window gains.
void LayInputsBesideResults(QWidget* page, QWidget* inputs, QWidget* results, int resultsShare);

/// Lays `page` out as `contents` in a scroll area that fills it: on a small screen the page
/// scrolls instead of making the window taller or wider than the screen.
void LayScrolled(QWidget* page, QWidget* contents);

} // namespace marrowick
