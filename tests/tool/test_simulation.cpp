// The lock simulation through the tool: the "simulation" key, "simulate" and the --sim- options
// read and merged value by value, their refusals, the JSON's simulation of each filter order both
// ways, cycle slips passed through, no simulation for the other detectors, the table's columns
// and the lock-sim exports.
#include "analysis/design_analysis.h"
#include "analysis/lock_simulation.h"
#include "charts/lock_simulation_chart.h"
#include "design/calculate.h"
#include "design/constants.h"
#include "document/design_file.h"
#include "render/chart_picture.h"
#include "tests/support/design_fixture.h"
#include "tool/tool_arguments.h"
#include "tool_run.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

/// Edits the simulation's default options to what a row expects.
using SimulationEdit = std::function<void(marrowick::analysis::SimulationOptions&)>;
Q_DECLARE_METATYPE(SimulationEdit)

namespace marrowick::testing {

namespace {

using analysis::SimulationOptions;

const QStringList kLockTime{"--lock-time-ms", "0.13762"};
const QStringList kThirdOrder{"--order", "3", "--lock-time-ms", "0.13762"};
/// A jump of 1.5 GHz in a loop made for 100 MHz: the detector slips cycles on the way.
const QStringList kLongJump{"--fstart-mhz", "1000", "--lock-time-ms", "0.13762"};

QString describe(const SimulationOptions& o) {
    const auto pair = [](const std::optional<std::pair<double, double>>& ends) {
        return ends ? QStringLiteral("%1..%2")
                          .arg(ends->first, 0, 'g', 17)
                          .arg(ends->second, 0, 'g', 17)
                    : QStringLiteral("none");
    };
    return QStringLiteral("reset %1 ns; rails %2; v0 %3; leakage %4 nA; mismatch %5 %; range %6; "
                          "reverse %7; limit %8; ideal %9")
        .arg(o.resetDelayNs)
        .arg(pair(o.railsV), o.v0V ? QString::number(*o.v0V, 'g', 17) : QStringLiteral("none"))
        .arg(o.leakageNa)
        .arg(o.mismatchPercent)
        .arg(pair(o.vcoRangeHz))
        .arg(o.reverse ? QStringLiteral("yes") : QStringLiteral("no"))
        .arg(o.periodLimit)
        .arg(o.idealPump ? QStringLiteral("yes") : QStringLiteral("no"));
}

QJsonObject designOf(const QStringList& arguments, ToolRun* runOut = nullptr) {
    const ToolRun run = RunDesignTool(QStringList{"--json"} + arguments);
    if (run.status != 0)
        qWarning("%s", run.err.constData());
    if (runOut)
        *runOut = run;
    return run.designs().at(0).toObject();
}

/// The table's header names and a row's cells: columns are two spaces or more apart.
QStringList cellsOf(const QByteArray& line) {
    return QString::fromUtf8(line).trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")));
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text);
    return file.fileName();
}

class ToolSimulationTest : public QObject {
    Q_OBJECT

private slots:
    void settingsReadAndMerge_data() {
        QTest::addColumn<QByteArray>("entry"); // the design file entry's analysis keys
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<SimulationEdit>("expected");
        QTest::addColumn<bool>("simulate");
        // The pump is the noise's (1 nA, 2 %, 3 ns by default); the rows edit it from there.
        QTest::newRow("nothing given: the noise's pump, not simulated")
            << QByteArray() << QStringList{} << SimulationEdit([](SimulationOptions&) {}) << false;
        QTest::newRow("every value in the file, texts, numbers and lists")
            << QByteArray(R"({"simulate": true, "simulation": {"reset_delay_ns": "2.5",
                              "rails_v": [0.5, "4.5"], "v0_v": 2, "leakage_na": 10,
                              "mismatch_percent": -5, "vco_range_hz": "2.3G,2.6GHz",
                              "start_phase_deg": 45}})")
            << QStringList{} << SimulationEdit([](SimulationOptions& o) {
                   o.resetDelayNs = 2.5;
                   o.railsV = std::pair(0.5, 4.5);
                   o.v0V = 2;
                   o.leakageNa = 10;
                   o.mismatchPercent = -5;
                   o.vcoRangeHz = std::pair(2.3e9, 2.6e9);
                   o.startPhaseDeg = 45;
               })
            << true;
        QTest::newRow("every value as an option")
            << QByteArray() << QStringList{"--simulate", "--sim-reset-delay-ns",
                                           "1",          "--sim-rails-v",
                                           "-1,3.3",     "--sim-v0-v",
                                           "-0.5",       "--sim-leakage-na",
                                           "0.25",       "--sim-mismatch-percent",
                                           "99.5",       "--sim-vco-range-hz",
                                           "2e9,3e9",    "--sim-start-phase-deg",
                                           "359.5"}
            << SimulationEdit([](SimulationOptions& o) {
                   o.resetDelayNs = 1;
                   o.railsV = std::pair(-1.0, 3.3);
                   o.v0V = -0.5;
                   o.leakageNa = 0.25;
                   o.mismatchPercent = 99.5;
                   o.vcoRangeHz = std::pair(2e9, 3e9);
                   o.startPhaseDeg = 359.5;
               })
            << true;
        QTest::newRow("the entry's values over the options', value by value")
            << QByteArray(R"({"simulation": {"leakage_na": 20, "rails_v": "1,4"}})")
            << QStringList{"--simulate", "--sim-leakage-na", "3",  "--sim-reset-delay-ns",
                           "2",          "--sim-rails-v",    "0,5"}
            << SimulationEdit([](SimulationOptions& o) {
                   // An earlier file's pump: the mismatch neither gives is its simulation's 0.
                   o.leakageNa = 20;
                   o.mismatchPercent = 0;
                   o.railsV = std::pair(1.0, 4.0);
                   o.resetDelayNs = 2;
               })
            << true;
        QTest::newRow("--sim-ideal-pump")
            << QByteArray() << QStringList{"--simulate", "--sim-ideal-pump"}
            << SimulationEdit([](SimulationOptions& o) { o.idealPump = true; }) << true;
        QTest::newRow("an earlier file's zero pump: ideal, over the options' pump")
            << QByteArray(R"({"simulation": {"leakage_na": 0, "mismatch_percent": 0}})")
            << QStringList{"--simulate", "--noise-leakage-na", "4"}
            << SimulationEdit([](SimulationOptions& o) {
                   o.leakageNa = 4;
                   o.idealPump = true;
               })
            << true;
        QTest::newRow("the noise's pump over the simulation's, where both are given")
            << QByteArray(R"({"noise": {"leakage_na": 7}, "simulation": {"leakage_na": 20}})")
            << QStringList{"--simulate"}
            << SimulationEdit([](SimulationOptions& o) { o.leakageNa = 7; }) << true;
        QTest::newRow("the entry's \"simulate\": false over --simulate")
            << QByteArray(R"({"simulate": false})") << QStringList{"--simulate"}
            << SimulationEdit([](SimulationOptions&) {}) << false;
        QTest::newRow("a lock-sim export turns it on")
            << QByteArray() << QStringList{"--csv", "lock-sim", "samples.csv"}
            << SimulationEdit([](SimulationOptions&) {}) << true;
    }
    void settingsReadAndMerge() {
        QFETCH(QByteArray, entry);
        QFETCH(QStringList, options);
        QFETCH(SimulationEdit, expected);
        QFETCH(bool, simulate);
        const auto parsed =
            tool::ParseToolArguments(QStringList{"marrowick-design"} + kLockTime + options);
        const auto* request = std::get_if<tool::ToolRequest>(&parsed);
        if (!request)
            QFAIL(qPrintable(std::get<tool::ToolExit>(parsed).text));
        QJsonObject object = QJsonDocument::fromJson(entry).object();
        QVERIFY(entry.isEmpty() || !object.isEmpty());
        object.insert("lock-time-ms", 0.13762);
        QString error;
        const auto design = document::DesignOfEntry(object, 0, error, request->analysis);
        QVERIFY2(design, qPrintable(error));
        SimulationOptions want = analysis::SimulationOf(analysis::AnalysisInputs{});
        expected(want);
        const SimulationOptions read = analysis::SimulationOf(design->analysis);
        QVERIFY2(
            read == want,
            qPrintable(QStringLiteral("read %1\nwant %2").arg(describe(read), describe(want))));
        QCOMPARE(design->simulate, simulate);
        if (entry.isEmpty()) { // the options alone, for the design they describe
            QVERIFY(analysis::SimulationOf(document::InputsOf(request->analysis)) == want);
            QCOMPARE(document::SimulationAsked(request->analysis), simulate);
        }
    }

    void badValuesAreRefused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString rails = "takes the pump's lowest and highest output in V, the first below "
                              "the second (0.5,4.5 or [0.5, 4.5]), not ";
        const QString range = "takes the VCO's lowest and highest frequency in Hz, the first "
                              "below the second";
        QTest::newRow("rails the wrong way round")
            << QStringList{"--sim-rails-v", "5,0"} << "--sim-rails-v " + rails + "\"5,0\"";
        QTest::newRow("rails of one voltage")
            << QStringList{"--sim-rails-v", "3"} << "--sim-rails-v " + rails + "\"3\"";
        QTest::newRow("rails to infinity")
            << QStringList{"--sim-rails-v", "0,inf"} << "--sim-rails-v " + rails;
        QTest::newRow("a VCO range the wrong way round")
            << QStringList{"--sim-vco-range-hz", "2.6G,2.3G"} << "--sim-vco-range-hz " + range;
        QTest::newRow("a VCO range in farads")
            << QStringList{"--sim-vco-range-hz", "1nF,2G"} << "--sim-vco-range-hz " + range;
        QTest::newRow("a negative reset delay")
            << QStringList{"--sim-reset-delay-ns", "-1"}
            << "--sim-reset-delay-ns cannot be \"-1\": The reset pulse must be 0 ns or longer.";
        QTest::newRow("a negative leakage")
            << QStringList{"--sim-leakage-na", "-0.5"}
            << "--sim-leakage-na cannot be \"-0.5\": The leakage must be 0 nA or more.";
        QTest::newRow("a mismatch of 100 %")
            << QStringList{"--sim-mismatch-percent", "100"}
            << "--sim-mismatch-percent cannot be \"100\": The up/down mismatch must lie between "
               "-100 % and 100 %.";
        QTest::newRow("a mismatch of -100 %")
            << QStringList{"--sim-mismatch-percent", "-100"} << "cannot be \"-100\"";
        QTest::newRow("an infinite start voltage")
            << QStringList{"--sim-v0-v", "inf"}
            << "--sim-v0-v takes the control voltage at the start in V, not \"inf\"";
        QTest::newRow("a starting phase of a whole turn")
            << QStringList{"--sim-start-phase-deg", "360"}
            << "--sim-start-phase-deg takes the divider's phase at the jump in degrees";
        QTest::newRow("a start voltage of no number")
            << QStringList{"--sim-v0-v", "half"} << "--sim-v0-v takes the control voltage";
        QTest::newRow("design file: simulation not an object")
            << QStringList{"--design", "@{\"lock-time-ms\": 0.1, \"simulation\": [0, 5]}"}
            << "design 1: \"simulation\" must be an object of ideal_pump, rails_v, v0_v, "
               "vco_range_hz, start_phase_deg, reset_delay_ns, leakage_na, mismatch_percent";
        QTest::newRow("design file: unknown simulation value")
            << QStringList{"--design",
                           "@{\"lock-time-ms\": 0.1, \"simulation\": {\"rails\": [0, 5]}}"}
            << "design 1: unknown value \"rails\" in \"simulation\" (it takes ideal_pump, "
               "rails_v, v0_v, vco_range_hz, start_phase_deg, reset_delay_ns, leakage_na, "
               "mismatch_percent)";
        QTest::newRow("design file: rails the wrong way round")
            << QStringList{"--design",
                           "@{\"lock-time-ms\": 0.1, \"simulation\": {\"rails_v\": [5, 0]}}"}
            << "design 1: \"simulation\": \"rails_v\" " + rails + "\"[5,0]\"";
        QTest::newRow("design file: rails of three ends")
            << QStringList{"--design",
                           "@{\"lock-time-ms\": 0.1, \"simulation\": {\"rails_v\": [0, 1, 5]}}"}
            << "design 1: \"simulation\": \"rails_v\" " + rails + "\"[0,1,5]\"";
        QTest::newRow("design file: simulate not true or false")
            << QStringList{"--design", "@{\"lock-time-ms\": 0.1, \"simulate\": \"yes\"}"}
            << "design 1: \"simulate\" takes true or false, not \"yes\"";
        // The defaults' jump is 0.87 V of control voltage: from 0.5 V it ends past a rail at 1 V.
        QTest::newRow("the jump back starts past a rail")
            << QStringList{"--sim-rails-v", "0,1"}
            << "design 1: the lock simulation from Freq_stop back: The loop cannot start locked: "
               "its control voltage there lies outside the rails. (--sim-rails-v, --sim-v0-v, "
               "--sim-vco-range-hz)";
        QTest::newRow("a start voltage outside the rails, JSON")
            << QStringList{"--json", "--sim-rails-v", "0,5", "--sim-v0-v", "6"}
            << "design 1: the lock simulation from Freq_start: The loop cannot start locked: its "
               "control voltage there lies outside the rails.";
        QTest::newRow("Freq_start outside the VCO's range, second design of a file")
            << QStringList{"--design", "@[{\"lock-time-ms\": 0.1}, {\"lock-time-ms\": 0.1, "
                                       "\"simulation\": {\"vco_range_hz\": \"2.45G,2.6G\"}}]"}
            << "design 2: the lock simulation from Freq_start: The loop cannot start locked: its "
               "frequency there lies outside the VCO's range.";
        // Some 10,000 divider edges a period for ten million periods: refused before it runs.
        QTest::newRow("Freq_start 10,000 times Freq_stop")
            << QStringList{"--fstart-mhz", "2.5e7", "--fstop-mhz",    "2500",
                           "--order",      "3",     "--lock-time-ms", "0.13762"}
            << "design 1: the lock simulation from Freq_start: The run could take 1e+11 events, "
               "more than the 4e+09 a run may: 10000000 reference periods (the period limit) of "
               "1e+04 events each, a reference edge, a reset, and Freq_start / Freq_stop = 1e+04 "
               "divider "
               "edges. Bring Freq_start and Freq_stop closer together, or lower the period "
               "limit.\n";
        QTest::newRow("lock-sim of the EXOR detector")
            << QStringList{"--lock-time-ms", "0.1",      "--detector", "exor",
                           "--csv",          "lock-sim", "samples.csv"}
            << "design 1: lock-sim: the lock simulation applies to the phase-frequency "
               "detector only (--detector pfd)";
    }
    void badValuesAreRefused() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // "@text" stands for a design file holding that text.
        for (QString& argument : arguments)
            if (argument.startsWith('@'))
                argument = writeFile(dir, "designs.json", argument.mid(1).toUtf8());
            else if (argument.endsWith(".csv"))
                argument = dir.filePath(argument);
        if (!arguments.contains("--design") && !arguments.contains("--lock-time-ms"))
            arguments += kLockTime;
        const ToolRun run = RunDesignTool(arguments + QStringList{"--simulate"});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
        QCOMPARE(run.out, QByteArray());
        QVERIFY(!QFile::exists(dir.filePath("samples.csv")));
    }

    void cycleSlipsAreReported() {
        ToolRun run;
        const QJsonObject simulation =
            designOf(QStringList{"--simulate"} + kLongJump, &run).value("simulation").toObject();
        QCOMPARE(run.status, 0);
        const qint64 slips = simulation.value("cycle_slips").toInteger();
        QVERIFY2(slips > 0, qPrintable(QString::number(slips)));
        QVERIFY(simulation.value("reverse").toObject().value("cycle_slips").toInteger() > 0);
        QVERIFY(simulation.value("locked").toBool());
        // The table's slips are the JSON's.
        const ToolRun table = RunDesignTool(QStringList{"--simulate"} + kLongJump);
        QCOMPARE(table.status, 0);
        QCOMPARE(cellsOf(table.out.split('\n')[2]).last(), QString::number(slips));
    }

    void overThePhaseSumsUpTheSingleRuns() {
        // --sim-over-phase against the 64 runs of --sim-start-phase-deg one by one; it implies
        // --simulate and takes no starting phase of its own.
        ToolRun run;
        const QJsonObject simulation =
            designOf(QStringList{"--sim-over-phase", "--sim-start-phase-deg", "90"} + kLongJump,
                     &run)
                .value("simulation")
                .toObject();
        QCOMPARE(run.status, 0);
        const QJsonObject over = simulation.value("over_phase").toObject();
        std::vector<double> times;
        qint64 slips = 0;
        for (int k = 0; k < 64; ++k) {
            const QJsonObject single =
                designOf(QStringList{"--simulate", "--sim-start-phase-deg",
                                     QString::number(360.0 * k / 64, 'g', 17)} +
                         kLongJump)
                    .value("simulation")
                    .toObject();
            QVERIFY(single.value("locked").toBool());
            times.push_back(single.value("lock_time_s").toDouble());
            slips = std::max(slips, single.value("cycle_slips").toInteger());
        }
        std::sort(times.begin(), times.end());
        QCOMPARE(over.value("best_s").toDouble(), times.front());
        QCOMPARE(over.value("worst_s").toDouble(), times.back());
        QCOMPARE(over.value("median_s").toDouble(), (times[31] + times[32]) / 2);
        QCOMPARE(over.value("worst_slips").toInteger(), slips);
        QVERIFY(slips > 0);
        // Without the option, no sweep.
        QVERIFY(!designOf(QStringList{"--simulate"} + kLockTime)
                     .value("simulation")
                     .toObject()
                     .contains("over_phase"));
    }

    void otherDetectorsAreNotSimulated_data() {
        QTest::addColumn<QString>("detector");
        QTest::newRow("EXOR") << "exor";
        QTest::newRow("JK flip-flop") << "jk-ff";
    }
    void otherDetectorsAreNotSimulated() {
        QFETCH(QString, detector);
        const QStringList arguments = QStringList{"--simulate", "--detector", detector} + kLockTime;
        ToolRun run;
        const QJsonObject design = designOf(arguments, &run);
        QCOMPARE(run.status, 0);
        QVERIFY(design.contains("simulation"));
        QVERIFY(design.value("simulation").isNull());
        const QByteArray warning = "marrowick-design: design 1: the lock simulation does not "
                                   "apply to the " +
                                   detector.toUtf8() + " detector";
        QVERIFY2(run.err.contains(warning), run.err.constData());
        const ToolRun table = RunDesignTool(arguments);
        QCOMPARE(table.status, 0);
        QVERIFY(table.err.contains(warning));
        const QStringList names = cellsOf(table.out.split('\n')[0]);
        const QStringList row = cellsOf(table.out.split('\n')[2]);
        QCOMPARE(row.size(), names.size());
        QCOMPARE(names.last(), QStringLiteral("slips"));
        QCOMPARE(row.mid(row.size() - 2), QStringList({"-", "-"}));
    }

    void tableShowsTheSimulation_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("2nd order") << kLockTime;
        QTest::newRow("3rd order, with a tolerance run")
            << (kThirdOrder + QStringList{"--monte-carlo", "20"});
    }
    void tableShowsTheSimulation() {
        QFETCH(QStringList, arguments);
        const ToolRun plain = RunDesignTool(arguments);
        QCOMPARE(plain.status, 0);
        QVERIFY(!cellsOf(plain.out.split('\n')[0]).contains("slips"));

        const ToolRun table = RunDesignTool(QStringList{"--simulate"} + arguments);
        QCOMPARE(table.status, 0);
        const QList<QByteArray> lines = table.out.split('\n');
        const QStringList names = cellsOf(lines[0]);
        const QStringList boxes = cellsOf(lines[1]);
        const QStringList row = cellsOf(lines[2]);
        QCOMPARE(row.size(), names.size());
        QCOMPARE(names.mid(names.size() - 2), QStringList({"LT ms", "slips"}));
        QCOMPARE(boxes.mid(boxes.size() - 2), QStringList({"simulated", "simulated"}));
        // The columns before are those of the table without the simulation.
        QCOMPARE(names.mid(0, names.size() - 2), cellsOf(plain.out.split('\n')[0]));
        // The JSON's figures: the lock time in ms to the table's three decimals.
        const QJsonObject simulation =
            designOf(QStringList{"--simulate"} + arguments).value("simulation").toObject();
        const double lockTimeMs = simulation.value("lock_time_s").toDouble() * 1e3;
        QVERIFY2(std::fabs(row[row.size() - 2].toDouble() - lockTimeMs) <= 0.0005 + 1e-9,
                 qPrintable(
                     QStringLiteral("%1, the JSON's %2").arg(row[row.size() - 2]).arg(lockTimeMs)));
        QCOMPARE(row.last(), QString::number(simulation.value("cycle_slips").toInteger()));
    }

    void lockSimulationExports_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("third");
        QTest::newRow("2nd order") << kLockTime << false;
        QTest::newRow("3rd order") << kThirdOrder << true;
    }
    void lockSimulationExports() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, third);
        QTemporaryDir dir;
        const QString csv = dir.filePath("lock.csv");
        const QString picture = dir.filePath("lock.png");
        // No --simulate: the export asks for the simulation itself.
        const ToolRun run = RunDesignTool(
            arguments + QStringList{"--csv", "lock-sim", csv, "--png", "lock-sim", picture});
        QVERIFY2(run.status == 0, run.err.constData());
        QCOMPARE(cellsOf(run.out.split('\n')[0]).last(), QStringLiteral("slips"));

        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
        QCOMPARE(lines[0], QByteArray("curve,time_s,frequency_error_hz,control_v"));
        QStringList curves;
        double markedLockTime = 0;
        for (const QByteArray& line : lines.mid(1)) {
            const QString name = QString::fromUtf8(line.left(line.lastIndexOf('"') + 1));
            if (!curves.contains(name))
                curves << name;
            if (line.startsWith("\"mark: lock time, simulated\","))
                markedLockTime = line.split(',')[2].toDouble();
        }
        for (const char* curve :
             {"\"frequency error, simulated\"", "\"control voltage, simulated\"",
              "\"frequency error, fitted parts (linear)\"", "\"frequency error, window's formula\"",
              "\"mark: lock time, simulated\"", "\"mark: lock time, fitted parts (linear)\"",
              "\"mark: tolerance, +\""})
            QVERIFY2(curves.contains(curve), qPrintable(curves.join('\n')));
        const QJsonObject simulation =
            designOf(QStringList{"--simulate"} + arguments).value("simulation").toObject();
        QCOMPARE(markedLockTime, simulation.value("lock_time_s").toDouble());

        // The picture is the chart of the fitted loop's simulated jump, worked out here.
        LoopDesign design;
        const char* order = third ? "3rd-Order Filter" : "2nd-Order Filter";
        QVERIFY(!Calculate(DefaultRequest(DesignMode::FromLockTime, order), design).problem);
        const analysis::DesignAnalysis analysed = analysis::AnalyseDesign(design, third, true, {});
        // The tool simulates the default pump, the noise inputs' one.
        const SimulationOptions pump = analysis::SimulationOf(analysis::AnalysisInputs{});
        const analysis::LockSimulation jump =
            analysis::SimulateLock(analysis::SimulationLoopOf(design, analysed.fitted), pump);
        const QImage image(picture);
        QCOMPARE(image.size(), QSize(900, 560));
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32),
                 DrawChartPicture(charts::LockSimulationChart(jump, design, order, analysed)));

        // And the JSON's figures are those of the same runs, each way.
        SimulationOptions back = pump;
        back.reverse = true;
        const analysis::LockSimulation jumpBack =
            analysis::SimulateLock(analysis::SimulationLoopOf(design, analysed.fitted), back);
        const QJsonObject reverse = simulation.value("reverse").toObject();
        for (const auto& [core, json] :
             {std::pair(&jump, simulation), std::pair(&jumpBack, reverse)}) {
            QVERIFY(core->locked && core->lockTimeS);
            QCOMPARE(json.value("lock_time_s").toDouble(), *core->lockTimeS);
            QCOMPARE(json.value("periods").toInteger(), qint64(core->periods));
            QCOMPARE(json.value("cycle_slips").toInteger(), qint64(core->cycleSlips));
        }
        QVERIFY(*jump.lockTimeS != *jumpBack.lockTimeS); // two runs, not one twice
    }

    void designFileAndOptionsGiveTheSameSimulation() {
        QTemporaryDir dir;
        // A file of this version with the simulation's earlier pump keys, still read.
        const QString file = writeFile(dir, "designs.json", R"({"format-version": 3,
            "lock-time-ms": "0.13762", "simulate": true, "simulation": {"rails_v": [0, 5], "reset_delay_ns": 3,
            "mismatch_percent": 10}})");
        const ToolRun fromFile =
            RunDesignTool({"--json", "--design", file, "--sim-leakage-na", "50"});
        QVERIFY2(fromFile.status == 0, fromFile.err.constData());
        const ToolRun fromOptions = RunDesignTool(
            QStringList{"--json", "--simulate", "--sim-rails-v", "0,5", "--sim-reset-delay-ns", "3",
                        "--sim-mismatch-percent", "10", "--sim-leakage-na", "50"} +
            kLockTime);
        QCOMPARE(fromOptions.status, 0);
        QCOMPARE(fromFile.out, fromOptions.out);
        // The settings reach the simulation: the ideal pump's run is another.
        QVERIFY(fromFile.designs().at(0).toObject().value("simulation") !=
                designOf(QStringList{"--simulate", "--sim-ideal-pump"} + kLockTime)
                    .value("simulation"));
    }
};

} // namespace

std::unique_ptr<QObject> MakeToolSimulationTest() {
    return std::make_unique<ToolSimulationTest>();
}

} // namespace marrowick::testing

#include "test_simulation.moc"
