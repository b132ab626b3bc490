// Runs the built marrowick-design in a child process and collects its status and output.
#include "tool_run.h"

#include "document/analysis_settings.h"
#include "document/design_input.h"
#include "tool/tool_arguments.h"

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

std::optional<document::DesignReport>
ReportOfArguments(const QStringList& arguments, QString& error, document::BandwidthSweepRun sweep) {
    const auto parsed = tool::ParseToolArguments(QStringList{"marrowick-design"} + arguments);
    const auto* request = std::get_if<tool::ToolRequest>(&parsed);
    if (!request) {
        error = std::get<tool::ToolExit>(parsed).text;
        return std::nullopt;
    }
    auto input = document::DesignInputFrom(request->values, error);
    if (!input)
        return std::nullopt;
    const auto margin = input->analysis.margin;
    input->analysis = document::InputsOf(request->analysis);
    input->analysis.margin = margin;
    input->simulate = document::SimulationAsked(request->analysis);
    return document::RunDesign(*input, document::MonteCarloRun::IfAsked, sweep);
}

} // namespace marrowick::testing
