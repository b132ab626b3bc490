// The tool's standard output: an aligned table, one row a design, or JSON, one object a design.
// Result texts are the window's own, under the window's box names.
#pragma once

#include "tool/design_report.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace marrowick::tool {

QString FormatTable(const QList<DesignReport>& reports);

/// A list of objects: the inputs, the boxes' texts, every record field in base units, and the
/// analysis of the parts (exact, and rounded when a series was given).
QByteArray FormatJson(const QList<DesignReport>& reports);

} // namespace marrowick::tool
