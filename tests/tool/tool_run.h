// Runs the built marrowick-design executable, as a user's shell would.
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace marrowick::testing {

struct ToolRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
    /// The standard output read as the JSON list of designs; empty when it is not one.
    QJsonArray designs() const;
};

/// How the shell starts the tool, where a test needs more than the arguments.
struct ToolStart {
    QString workingDirectory;
    std::optional<QString> standardOutputFile; ///< as "> FILE" does, instead of a pipe
    std::optional<QProcessEnvironment> environment;
    std::function<void()> inChild; ///< runs in the child before the tool starts (ulimit, ...)
};

ToolRun RunDesignTool(const QStringList& arguments, const ToolStart& start = {});

} // namespace marrowick::testing
