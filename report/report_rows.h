// The result rows as the report shows them to a reader: quantities without the window's box names
// ("Natural frequency", not "Natural frequency [Text13]") and numbers to four significant digits
// with their unit ("2.077 nF"). Copy Results and the tool keep the rows in full.
#pragma once

#include "document/result_rows.h"

#include <QList>
#include <QString>

namespace marrowick::report {

/// A row's quantity and its value as one text: `unit` is left empty.
QList<document::ResultRow> ReportRows(const QList<document::ResultRow>& rows);

/// `name` without a trailing box name in brackets.
QString WithoutBoxName(const QString& name);

/// A row's value for reading: inputs as they were given with a readable unit ("5000 µA"),
/// figures rounded to four significant digits ("138.2 µs", "45.0 °"); texts as they are.
QString ReadableValue(const document::ResultRow& row);

} // namespace marrowick::report
