// Runs the built marrowick-design executable, as a user's shell would.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QStringList>

namespace marrowick::testing {

struct ToolRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
    /// The standard output read as the JSON list of designs; empty when it is not one.
    QJsonArray designs() const;
};

ToolRun RunDesignTool(const QStringList& arguments);

} // namespace marrowick::testing
