// Runs the built marrowick-design in a child process and collects its status and output.
#include "tool_run.h"

#include <QJsonDocument>
#include <QProcess>

namespace marrowick::testing {

QJsonArray ToolRun::designs() const {
    return QJsonDocument::fromJson(out).array();
}

ToolRun RunDesignTool(const QStringList& arguments, const ToolStart& start) {
    QProcess process;
    if (!start.workingDirectory.isEmpty())
        process.setWorkingDirectory(start.workingDirectory);
    if (start.standardOutputFile)
        process.setStandardOutputFile(*start.standardOutputFile);
    if (start.environment)
        process.setProcessEnvironment(*start.environment);
    if (start.inChild)
        process.setChildProcessModifier(start.inChild);
    process.start(QStringLiteral(MARROWICK_DESIGN_TOOL), arguments);
    ToolRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace marrowick::testing
