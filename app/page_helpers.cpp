/*
 * Builds and fills the widgets that the analysis pages share, and keeps no state of its own
 * between calls. FigureTable makes a table with empty cells, and SetFigureCell then puts a new
 * item into a cell at each update; clearing is the same call with the dash text. Widgets are
 * created under the parent handed in, so Qt deletes them with the page. The two Lay functions
 * install the page's layout, so a page takes one of them, once, after its contents are built.
 */
#include "app/page_helpers.h"

#include "analysis/frequency_figures.h"
#include "document/quantity_text.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace marrowick {

// Leaves the row titles and the height to the caller, who must call FitTableHeight once the rows
// are set.
QTableWidget* FigureTable(const char* name, int rows, const QStringList& columns, QWidget* parent) {
    auto* table = new QTableWidget(rows, int(columns.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(columns);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Rows of one line each, their height known while the page is hidden: measured to their
    // contents before the columns have their width, rows of text wrapped in narrow columns
    // would be taller than the height the table was fitted to, and its last rows cut off.
    table->setWordWrap(false);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->verticalHeader()->minimumSectionSize());
    // With the bar off, rows below the table's edge could not be scrolled to by it, so the height
    // has to cover them all.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return table;
}

QTableWidget* FigureTable(const char* name, const QStringList& rows, const QStringList& columns,
                          QWidget* parent) {
    QTableWidget* table = FigureTable(name, int(rows.size()), columns, parent);
    table->setVerticalHeaderLabels(rows);
    FitTableHeight(table);
    return table;
}

void FitTableHeight(QTableWidget* table) {
    // Uses the heading's size hint because its real height is not settled before the first layout.
    // With a heading of 24, six rows of 20 and a frame of 1, the height is 24 + 120 + 2 = 146.
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height() +
                          table->verticalHeader()->length() + 2 * table->frameWidth());
}

void SetFigureCell(QTableWidget* table, int row, int column, const QString& text,
                   const QString& tip) {
    // The table owns the new item and deletes the one it replaces, so flags or a font set on the
    // old item are lost and must be set again after this call. Placing it also emits itemChanged,
    // which a page listening to that signal has to expect.
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item->setToolTip(tip);
    table->setItem(row, column, item);
}

void ClearFigureColumn(QTableWidget* table, int column) {
    for (int row = 0; row < table->rowCount(); ++row)
        SetFigureCell(table, row, column, kNoValue);
}

void ClearFigureCells(QTableWidget* table) {
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); ++column)
            SetFigureCell(table, row, column, kNoValue);
}

void SetFrequencyFigureCells(QTableWidget* table, int firstRow, int column,
                             const std::optional<analysis::FrequencyFigures>& figures,
                             bool withPeaking) {
    // Turns missing figures into an empty optional for whichever field is asked for, so the rows
    // below need no check of their own.
    const auto of = [&figures](double analysis::FrequencyFigures::*field) {
        return figures ? std::optional((*figures).*field) : std::nullopt;
    };
    SetFigureCell(table, firstRow, column, HertzText(of(&analysis::FrequencyFigures::crossoverHz)));
    SetFigureCell(table, firstRow + 1, column,
                  DegreesText(of(&analysis::FrequencyFigures::phaseMarginDeg)));
    SetFigureCell(table, firstRow + 2, column,
                  HertzText(of(&analysis::FrequencyFigures::bandwidth3dBHz)));
    // Without peaking just three rows are written, and the row at firstRow + 3 stays the caller's
    // to fill.
    if (withPeaking)
        SetFigureCell(
            table, firstRow + 3, column,
            FixedText(of(&analysis::FrequencyFigures::peakingDb), QStringLiteral("dB"), 2));
}

QLabel* NoteLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    return label;
}

void ShowStatus(QLabel* status, const QString& message, bool fault) {
    // The empty style sheet takes away the red left by an earlier fault.
    status->setStyleSheet(fault ? QStringLiteral("color: #a00000;") : QString());
    status->setText(message);
}

// Sets no validator, so the box accepts any text and whoever reads it must handle what is not a
// number.
QLineEdit* NumberBox(const char* name, const QString& tip, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(tip);
    return box;
}

QGroupBox* BoxPairsGroup(const QString& title, std::initializer_list<CaptionedBox> boxes,
                         int boxWidth, QWidget* parent) {
    auto* group = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(group);
    int i = 0;
    for (const CaptionedBox& b : boxes) {
        // The box with index 2 goes to row 1, columns 0 and 1, and index 3 to row 1, columns 2 and
        // 3; an odd count leaves the last right half empty.
        grid->addWidget(new QLabel(b.caption, group), i / 2, 2 * (i % 2));
        b.box->setMinimumWidth(boxWidth);
        grid->addWidget(b.box, i / 2, 2 * (i % 2) + 1);
        ++i;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return group;
}

void LayOutNow(QWidget* page) {
    if (QLayout* layout = page->layout())
        layout->activate();
}

void LayInputsBesideResults(QWidget* page, QWidget* inputs, QWidget* results, int resultsShare) {
    auto* scroll = new QScrollArea(page);
    // The inputs must already have their layout and boxes, since their minimum width is read once,
    // just below.
    scroll->setWidget(inputs);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As narrow as its boxes allow: the results take the rest of the window's width.
    const int inputsWidth =
        inputs->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width();
    // Sideways scrolling is off, so a narrower column would cut the boxes; the vertical bar's
    // width is included because it takes its room from them.
    scroll->setMinimumWidth(inputsWidth);

    auto* splitter = new QSplitter(Qt::Horizontal, page);
    splitter->addWidget(scroll);
    splitter->addWidget(results);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    // The splitter treats these as proportions of its real width: 300 and a share of 3 give 300 to
    // 900.
    splitter->setSizes({inputsWidth, resultsShare * inputsWidth});
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(splitter);
}

void LayScrolled(QWidget* page, QWidget* contents) {
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("pageScroll"));
    scroll->setWidget(contents);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

} // namespace marrowick
