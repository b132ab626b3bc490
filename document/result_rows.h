// Every input and result of one design with its unit, as rows: the window's Copy Results and the
// design report both list them from here.
#pragma once

#include "document/design_report.h"

#include <QList>
#include <QString>

namespace marrowick::document {

struct ResultRow {
    QString section; ///< "Inputs", "Results", "Parts", "Loop as built", "Noise", "Lock", ...
    QString name;    ///< "Charge pump current", "C1 (exact)", ...
    QString value;   ///< the number in full (as a spreadsheet should read it) or a text
    QString unit;    ///< "uA", "F", "ohm", "deg", "" where none
};

/// The rows of an analysed design (RunDesign's): the inputs as given, Calculate's results, the
/// parts, the loop as built, its checks, its noise and its lock figures; a problem's inputs named
/// as `name` words them.
QList<ResultRow> ResultRows(const DesignReport& report, InputNamer name = OptionName);

/// The rows as tab-separated text with a heading line ("Section\tQuantity\tValue\tUnit"),
/// one line each, ending with a line feed: for pasting into a spreadsheet.
QString ResultsTabText(const QList<ResultRow>& rows);

} // namespace marrowick::document
