// The fitted loop's phase noise through the tool: the "noise" key and the --noise- options read
// and merged value by value, the table's columns and the exports. (The noise's figures are the
// document's tests'.)
#include "analysis/design_analysis.h"
#include "analysis/noise_inputs.h"
#include "charts/noise_charts.h"
#include "design/calculate.h"
#include "document/analysis_settings.h"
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

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

/// Edits the noise inputs the defaults leave to what a row expects.
using NoiseInputsEdit = std::function<void(marrowick::analysis::NoiseInputs&)>;
Q_DECLARE_METATYPE(NoiseInputsEdit)

namespace marrowick::testing {

namespace {

using analysis::NoiseInputs;
using analysis::NoiseProfile;

const QStringList kLockTime{"--lock-time-ms", "0.13762"};
const QStringList kThirdOrder{"--order", "3", "--lock-time-ms", "0.13762"};

QJsonObject noiseOf(const QStringList& arguments) {
    const ToolRun run = RunDesignTool(QStringList{"--json"} + arguments);
    if (run.status != 0)
        qWarning("%s", run.err.constData());
    return run.designs().at(0).toObject().value("noise").toObject();
}

/// A profile as --noise-reference takes it, every level moved by `shiftDb`.
QString profileText(const NoiseProfile& profile, double shiftDb = 0) {
    QStringList points;
    for (const analysis::NoisePoint& point : profile)
        points << QStringLiteral("%1:%2")
                      .arg(point.offsetHz, 0, 'g', 17)
                      .arg(point.dbcHz + shiftDb, 0, 'g', 17);
    return points.join(',');
}

QString describe(const NoiseInputs& n) {
    return QStringLiteral("reference %1; vco %2; reference_hz %3; fom %4, %5; %6 K; %7 nA; "
                          "mismatch %8; %9 ns; band %10 to %11")
        .arg(profileText(n.reference), profileText(n.vco),
             n.referenceHz ? QString::number(*n.referenceHz, 'g', 17) : QStringLiteral("none"))
        .arg(n.fomDbcHz)
        .arg(n.fomFlickerDbcHz)
        .arg(n.temperatureK)
        .arg(n.leakageNa)
        .arg(n.mismatchPercent)
        .arg(n.resetPulseNs)
        .arg(n.bandLowHz)
        .arg(n.bandHighHz);
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text);
    return file.fileName();
}

/// The table's header names and a row's cells: columns are two spaces or more apart.
QStringList cellsOf(const QByteArray& line) {
    return QString::fromUtf8(line).trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")));
}

class ToolNoiseTest : public QObject {
    Q_OBJECT

private slots:
    void settingsReadAndMerge_data() {
        QTest::addColumn<QByteArray>("noise"); // the entry's "noise" object
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<NoiseInputsEdit>("expected");
        QTest::newRow("no noise key, no option")
            << QByteArray() << QStringList{} << NoiseInputsEdit([](NoiseInputs&) {});
        QTest::newRow("profiles: a list with a prefix, a text in hertz")
            << QByteArray(R"({"reference": [[10, -100], ["1k", -150]],
                              "vco": "1kHz:-80, 1M:-140"})")
            << QStringList{} << NoiseInputsEdit([](NoiseInputs& n) {
                   n.reference = {{10, -100}, {1e3, -150}};
                   n.vco = {{1e3, -80}, {1e6, -140}};
               });
        QTest::newRow("profiles as options, none for no noise")
            << QByteArray() << QStringList{"--noise-reference", "none", "--noise-vco", "100:-60"}
            << NoiseInputsEdit([](NoiseInputs& n) {
                   n.reference.clear();
                   n.vco = {{100, -60}};
               });
        QTest::newRow("an empty list for no noise")
            << QByteArray(R"({"vco": []})") << QStringList{}
            << NoiseInputsEdit([](NoiseInputs& n) { n.vco.clear(); });
        QTest::newRow("every number in the file, texts and numbers")
            << QByteArray(R"({"reference_hz": "5M", "fom_dbc_hz": -220,
                              "fom_flicker_dbc_hz": "-115", "temperature_k": 350,
                              "leakage_na": 10, "mismatch_percent": -5, "reset_pulse_ns": 0,
                              "band_hz": [100, "1M"]})")
            << QStringList{} << NoiseInputsEdit([](NoiseInputs& n) {
                   n.referenceHz = 5e6;
                   n.fomDbcHz = -220;
                   n.fomFlickerDbcHz = -115;
                   n.temperatureK = 350;
                   n.leakageNa = 10;
                   n.mismatchPercent = -5;
                   n.resetPulseNs = 0;
                   n.bandLowHz = 100;
                   n.bandHighHz = 1e6;
               });
        QTest::newRow("every number as an option")
            << QByteArray() << QStringList{"--noise-reference-hz",
                                           "20e6",
                                           "--noise-fom-dbc-hz",
                                           "-230",
                                           "--noise-fom-flicker-dbc-hz",
                                           "-125",
                                           "--noise-temperature-k",
                                           "77",
                                           "--noise-leakage-na",
                                           "0.5",
                                           "--noise-mismatch-percent",
                                           "1",
                                           "--noise-reset-pulse-ns",
                                           "4",
                                           "--noise-band-hz",
                                           "10k,100M"}
            << NoiseInputsEdit([](NoiseInputs& n) {
                   n.referenceHz = 20e6;
                   n.fomDbcHz = -230;
                   n.fomFlickerDbcHz = -125;
                   n.temperatureK = 77;
                   n.leakageNa = 0.5;
                   n.mismatchPercent = 1;
                   n.resetPulseNs = 4;
                   n.bandLowHz = 10e3;
                   n.bandHighHz = 100e6;
               });
        QTest::newRow("the entry's values over the options', value by value")
            << QByteArray(R"({"leakage_na": 20, "band_hz": "10k,1M", "vco": [[1e4, -110]]})")
            << QStringList{"--noise-leakage-na", "3",      "--noise-temperature-k", "400",
                           "--noise-vco",        "10:-50", "--noise-reference",     "1:-90"}
            << NoiseInputsEdit([](NoiseInputs& n) {
                   n.leakageNa = 20;
                   n.bandLowHz = 10e3;
                   n.bandHighHz = 1e6;
                   n.vco = {{1e4, -110}};
                   n.temperatureK = 400;
                   n.reference = {{1, -90}};
               });
    }
    void settingsReadAndMerge() {
        QFETCH(QByteArray, noise);
        QFETCH(QStringList, options);
        QFETCH(NoiseInputsEdit, expected);
        const auto parsed =
            tool::ParseToolArguments(QStringList{"marrowick-design"} + kLockTime + options);
        const auto* request = std::get_if<tool::ToolRequest>(&parsed);
        if (!request)
            QFAIL(qPrintable(std::get<tool::ToolExit>(parsed).text));
        // This version's entry: an earlier one without reference_hz is at the detector's frequency.
        QJsonObject entry{{"lock-time-ms", 0.13762},
                          {"format-version", document::kDesignFormatVersion}};
        if (!noise.isEmpty())
            entry.insert("noise", QJsonDocument::fromJson(noise).object());
        QVERIFY(noise.isEmpty() || !entry.value("noise").toObject().isEmpty());
        QString error;
        const auto design = document::DesignOfEntry(entry, 0, error, request->analysis);
        QVERIFY2(design, qPrintable(error));
        NoiseInputs want;
        expected(want);
        QVERIFY2(design->analysis.noise == want,
                 qPrintable(QStringLiteral("read %1\nwant %2")
                                .arg(describe(design->analysis.noise), describe(want))));
        // The options alone, for the design they describe.
        if (noise.isEmpty())
            QVERIFY(document::InputsOf(request->analysis).noise == want);
    }

    // The default profile is a 10 MHz TCXO's, divided by R = 10 to the 1 MHz detector: 20 dB
    // below the same profile at the detector. Only the reference moves, so the total's power
    // loses 99 % of the reference's.
    void defaultReferenceIsDividedByTen() {
        const QJsonObject divided = noiseOf(kThirdOrder);
        const QJsonObject atDetector =
            noiseOf(kThirdOrder + QStringList{"--noise-reference-hz", "1M"});
        QCOMPARE(divided.value("reference_divider").toDouble(), 10.0);
        QCOMPARE(atDetector.value("reference_divider").toDouble(), 1.0);
        const auto reference = [](const QJsonObject& noise) {
            return noise["by_source"]["reference"]["rms_jitter_fs"].toDouble();
        };
        const double was = atDetector.value("rms_jitter_fs").toDouble();
        const double referenceWas = reference(atDetector);
        QVERIFY(std::fabs(reference(divided) - referenceWas / 10) <= 1e-9 * referenceWas);
        const double want = std::sqrt(was * was - 0.99 * referenceWas * referenceWas);
        QVERIFY2(std::fabs(divided.value("rms_jitter_fs").toDouble() - want) <= 1e-6 * want,
                 qPrintable(QStringLiteral("%1 fs, want %2 fs")
                                .arg(divided.value("rms_jitter_fs").toDouble())
                                .arg(want)));
    }

    void tableShowsAMissingSpurAsADash() {
        // No leakage and no mismatch: the pump's current is nothing in lock, and so are its spurs.
        const ToolRun table = RunDesignTool(
            kLockTime + QStringList{"--noise-leakage-na", "0", "--noise-mismatch-percent", "0"});
        QCOMPARE(table.status, 0);
        QCOMPARE(cellsOf(table.out.split('\n')[2]).last(), QStringLiteral("-"));
    }

    void tableShowsTheNoise_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("2nd order") << kLockTime;
        QTest::newRow("3rd order, E24") << (kThirdOrder + QStringList{"--round", "E24"});
    }
    void tableShowsTheNoise() {
        QFETCH(QStringList, arguments);
        const ToolRun table = RunDesignTool(arguments);
        QCOMPARE(table.status, 0);
        const QList<QByteArray> lines = table.out.split('\n');
        const QStringList names = cellsOf(lines[0]);
        const QStringList boxes = cellsOf(lines[1]);
        const QStringList row = cellsOf(lines[2]);
        QCOMPARE(row.size(), names.size());
        const qsizetype jitter = names.indexOf("jitter fs");
        QVERIFY(jitter > 0);
        QCOMPARE(names.mid(jitter, 3), QStringList({"jitter fs", "phase deg", "spur dBc"}));
        QCOMPARE(boxes.mid(boxes.size() - 3), QStringList({"noise", "noise", "noise"}));
        // The JSON's figures, to the table's three decimals.
        const QJsonObject noise = noiseOf(arguments);
        const double figures[] = {noise.value("rms_jitter_fs").toDouble(),
                                  noise.value("rms_phase_error_deg").toDouble(),
                                  noise.value("spurs_dbc").toArray().at(0).toDouble()};
        for (int i = 0; i < 3; ++i)
            QVERIFY2(std::fabs(row[jitter + i].toDouble() - figures[i]) <= 0.0005 + 1e-9,
                     qPrintable(QStringLiteral("%1: %2, the JSON's %3")
                                    .arg(names[jitter + i], row[jitter + i])
                                    .arg(figures[i], 0, 'g', 17)));
    }

    void phaseNoiseExports_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("heading");
        QTest::newRow("2nd order") << kLockTime << "offset_hz,reference,chip,vco,R2,total";
        QTest::newRow("3rd order") << kThirdOrder << "offset_hz,reference,chip,vco,R2,R3,total";
    }
    void phaseNoiseExports() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, heading);
        QTemporaryDir dir;
        const QString csv = dir.filePath("noise.csv");
        const QString picture = dir.filePath("noise.png");
        const ToolRun run = RunDesignTool(
            arguments + QStringList{"--csv", "phase-noise", csv, "--png", "phase-noise", picture});
        QVERIFY2(run.status == 0, run.err.constData());
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(QString::fromUtf8(lines[0]), heading);
        // 1 Hz to 100 MHz at 100 offsets a decade, then the final line feed.
        QCOMPARE(lines.size(), 1 + 801 + 1);
        QVERIFY(lines.last().isEmpty());
        const QList<QByteArray> first = lines[1].split(','), last = lines[801].split(',');
        QCOMPARE(first.size(), heading.count(',') + 1);
        QCOMPARE(first[0].toDouble(), 1.0);
        QCOMPARE(last[0].toDouble(), 100e6);
        // The total is above every source at each offset.
        for (const QList<QByteArray>& cells : {first, last})
            for (qsizetype c = 1; c + 1 < cells.size(); ++c)
                QVERIFY(cells.last().toDouble() >= cells[c].toDouble());

        // The picture is the chart of the fitted loop's noise, worked out here from the design.
        const bool third = arguments.contains("3");
        LoopDesign design;
        QVERIFY(!Calculate(DefaultRequest(DesignMode::FromLockTime,
                                          third ? "3rd-Order Filter" : "2nd-Order Filter"),
                           design)
                     .problem);
        const analysis::AnalysisInputs inputs;
        const analysis::DesignAnalysis analysed =
            analysis::AnalyseDesign(design, third, true, inputs);
        const charts::ChartData chart = charts::PhaseNoiseChart(
            analysis::AnalyseNoise(analysis::NoiseLoopOf(design, analysed.fitted), inputs.noise),
            inputs.noise);
        const QImage image(picture);
        QCOMPARE(image.size(), QSize(900, 560));
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32), DrawChartPicture(chart));
    }

    void jitterSweepExportHoldsTheOptimum() {
        QTemporaryDir dir;
        const QString picture = dir.filePath("sweep.png");
        const ToolRun run =
            RunDesignTool(kThirdOrder + QStringList{"--csv", "jitter-sweep", "-", "--png",
                                                    "jitter-sweep", picture});
        QVERIFY2(run.status == 0, run.err.constData());
        const QList<QByteArray> lines = run.out.trimmed().split('\n');
        QCOMPARE(lines[0], QByteArray("curve,bandwidth_3db_hz,rms_jitter_fs"));
        // A point a step of the sweep, then the marks of the design and of the least jitter.
        double leastJitter = std::numeric_limits<double>::infinity(), atBandwidth = 0;
        double marked = 0;
        qsizetype points = 0;
        for (const QByteArray& line : lines.mid(1)) {
            const QList<QByteArray> cells = line.split(',');
            if (line.startsWith("mark: least jitter,"))
                marked = cells[1].toDouble();
            if (line.startsWith("mark: "))
                continue;
            ++points;
            if (cells[2].toDouble() < leastJitter) {
                leastJitter = cells[2].toDouble();
                atBandwidth = cells[1].toDouble();
            }
        }
        QCOMPARE(points, qsizetype(41));
        QCOMPARE(marked, atBandwidth);
        const QJsonObject optimum = noiseOf(kThirdOrder).value("optimum").toObject();
        QCOMPARE(optimum.value("rms_jitter_fs").toDouble(), leastJitter);
        QCOMPARE(optimum.value("bandwidth_3db_hz").toDouble(), atBandwidth);
        QCOMPARE(QImage(picture).size(), QSize(900, 560));
    }

    void designFileAndOptionsGiveTheSameNoise() {
        QTemporaryDir dir;
        const QString file = writeFile(
            dir, "designs.json",
            R"({"format-version": 3, "lock-time-ms": "0.13762", "noise": {"vco": "1k:-85,1M:-140",
                "temperature_k": 330, "band_hz": [1e4, 1e6]}})");
        const ToolRun fromFile =
            RunDesignTool({"--json", "--design", file, "--noise-leakage-na", "4"});
        QVERIFY2(fromFile.status == 0, fromFile.err.constData());
        const ToolRun fromOptions = RunDesignTool(
            QStringList{"--json", "--noise-vco", "1k:-85,1M:-140", "--noise-temperature-k", "330",
                        "--noise-band-hz", "10k,1M", "--noise-leakage-na", "4"} +
            kLockTime);
        QCOMPARE(fromOptions.status, 0);
        QCOMPARE(fromFile.out, fromOptions.out);
        QVERIFY(fromFile.designs().at(0).toObject().value("noise") != noiseOf(kLockTime));
    }
};

} // namespace

std::unique_ptr<QObject> MakeToolNoiseTest() {
    return std::make_unique<ToolNoiseTest>();
}

} // namespace marrowick::testing

#include "test_noise.moc"
