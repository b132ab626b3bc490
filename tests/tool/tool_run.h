// Runs the built marrowick-design executable, as a user's shell would; and works a design the
// tool's arguments describe through in this process, as the tool does.
#pragma once

#include "document/design_report.h"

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

/// The design the tool's arguments (without the program's name) describe, read and run in this
/// process as the tool reads and runs it (a design with a problem too: see ProblemOf); empty,
/// with `error` set, where the tool refuses the arguments before any design runs.
std::optional<document::DesignReport>
ReportOfArguments(const QStringList& arguments, QString& error,
                  document::BandwidthSweepRun sweep = document::BandwidthSweepRun::Never);

} // namespace marrowick::testing
