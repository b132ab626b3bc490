// The loop as built through the tool: fitted parts its filter lacks and the checks as warnings,
// the design file's analysis keys, the table's columns and the charts' exports. (The figures
// themselves are the document's tests'.)
#include "document/design_file.h"
#include "tool/report_output.h"
#include "tool_run.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace marrowick::testing {

namespace {

const QStringList kLockTime{"--lock-time-ms", "0.13762"};
const QStringList kThirdOrder{"--order", "3", "--lock-time-ms", "0.13762"};

QJsonObject firstDesign(const ToolRun& run) {
    return run.designs().at(0).toObject();
}

QString writeFile(const QTemporaryDir& dir, const QByteArray& text) {
    QFile file(dir.filePath("designs.json"));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text);
    return file.fileName();
}

class ToolBuiltLoopTest : public QObject {
    Q_OBJECT

private slots:
    void fitOfAPartTheFilterLacksIsAWarning_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("part");
        QTest::newRow("R3 of a second order")
            << (kLockTime + QStringList{"--fit", "R3=1k"}) << "R3";
        QTest::newRow("C3 of a second order")
            << (kLockTime + QStringList{"--fit", "C3=1n"}) << "C3";
        QTest::newRow("R4, kept for a fourth order")
            << (kThirdOrder + QStringList{"--fit", "R4=1k"}) << "R4";
    }
    void fitOfAPartTheFilterLacksIsAWarning() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, part);
        const ToolRun run = RunDesignTool(QStringList{"--json"} + arguments);
        QCOMPARE(run.status, 0);
        const QString warning =
            QStringLiteral("marrowick-design: design 1: the fitted %1 is left out").arg(part);
        QVERIFY2(run.err.contains(warning.toUtf8()), run.err.constData());
        const QJsonObject design = firstDesign(run);
        QCOMPARE(design.value("fitted").toObject(), design.value("analysis").toObject());
    }

    void checksAreWarningsOnStandardError_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("warning");
        // (A capacitor too small, C1 of 1 pF, puts a pole so far above the loop that the real
        // lock time takes the analysis a minute to work out.)
        QTest::newRow("a capacitor of 20 uF")
            << (kLockTime + QStringList{"--fit", "C2=20u"}) << "capacitor-large"
            << "design 1: capacitor-large: C2 is 2e-05, over 1e-05: leakage dominates there";
        QTest::newRow("a margin threshold above the margin")
            << (kThirdOrder + QStringList{"--margin-threshold-deg", "40"}) << "margin-low"
            << "design 1: margin-low: the phase margin is 37.7 degrees, under 40.0";
        QTest::newRow("the table too")
            << (kLockTime + QStringList{"--fit", "C2=20u", "--table"}) << "capacitor-large"
            << "design 1: capacitor-large: C2 is 2e-05";
    }
    void checksAreWarningsOnStandardError() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, code);
        QFETCH(QString, warning);
        const bool table = arguments.removeAll("--table") > 0;
        const ToolRun run = RunDesignTool(table ? arguments : QStringList{"--json"} + arguments);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.contains(("marrowick-design: " + warning).toUtf8()), run.err.constData());
        QCOMPARE(run.err.count('\n'), 1);
        if (table) {
            QVERIFY(run.out.contains("pk dB"));
            return;
        }
        const QJsonArray checks = firstDesign(run).value("checks").toArray();
        QCOMPARE(checks.size(), 1);
        const QJsonObject check = checks.at(0).toObject();
        QCOMPARE(check.value("code").toString(), code);
        QVERIFY(warning.contains(check.value("message").toString().left(20)));
        QVERIFY(check.value("value").isDouble() && check.value("threshold").isDouble());
    }

    void warningsNameTheirDesign() {
        QTemporaryDir dir;
        const QString file = writeFile(dir, R"([{"lock-time-ms": 0.13762},
            {"name": "large", "lock-time-ms": 0.13762, "fit": {"C2": "20u"}}])");
        for (const QStringList& options : {QStringList{}, QStringList{"--json"}}) {
            const ToolRun run = RunDesignTool(QStringList{"--design", file} + options);
            QCOMPARE(run.status, 0);
            QCOMPARE(QString::fromUtf8(run.err),
                     "marrowick-design: design 2 (large): capacitor-large: C2 is 2e-05, over "
                     "1e-05: leakage dominates there\n");
        }
    }

    void designFileKeys_data() {
        // (The lock time as a text: a number is taken at full precision, 0.13761999999999999.)
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("options"); // beside --design
        QTest::addColumn<QStringList>("same");    // the options that give the same design
        QTest::newRow("fit, numbers and texts")
            << QByteArray(R"({"lock-time-ms": "0.13762", "fit": {"C1": "2.2n", "R2": 1200}})")
            << QStringList{} << (kLockTime + QStringList{"--fit", "C1=2.2n,R2=1200"});
        QTest::newRow("series") << QByteArray(R"({"lock-time-ms": "0.13762", "series": "E48"})")
                                << QStringList{} << (kLockTime + QStringList{"--round", "E48"});
        QTest::newRow("series exact over --round")
            << QByteArray(R"({"lock-time-ms": "0.13762", "series": "exact"})")
            << QStringList{"--round", "E24"} << kLockTime;
        QTest::newRow("--round where the entry gives no series")
            << QByteArray(R"({"lock-time-ms": "0.13762"})") << QStringList{"--round", "E24"}
            << (kLockTime + QStringList{"--round", "E24"});
        QTest::newRow("tolerances and monte_carlo")
            << QByteArray(R"({"lock-time-ms": "0.13762", "monte_carlo": {"trials": 40, "seed": 9,
                   "generator": "xoshiro256"},
                   "tolerances": {"c_percent": 2, "r_percent": 0.5, "kvco_percent": 8,
                                  "icp_percent": "3"}})")
            << QStringList{}
            << (kLockTime + QStringList{"--monte-carlo", "40", "--seed", "9", "--tol-c", "2",
                                        "--tol-r", "0.5", "--tol-kvco", "8", "--tol-icp", "3"});
        QTest::newRow("the entry's part and tolerance over the options'")
            << QByteArray(R"({"lock-time-ms": "0.13762", "fit": {"C1": "2n"},
                   "tolerances": {"c_percent": 2}, "monte_carlo": {"trials": 30}})")
            << QStringList{"--fit", "C1=3n,R2=1k", "--tol-c", "7", "--tol-r", "3", "--seed", "4"}
            << (kLockTime + QStringList{"--fit", "C1=2n,R2=1k", "--tol-c", "2", "--tol-r", "3",
                                        "--monte-carlo", "30", "--seed", "4",
                                        "--monte-carlo-generator", "mt19937_64"});
        QTest::newRow("margin threshold and the band ends' gains")
            << QByteArray(R"({"lock-time-ms": "0.13762", "margin-threshold-deg": 50,
                   "kvco-start-mhz-per-v": 100, "kvco-stop-mhz-per-v": "120"})")
            << QStringList{}
            << (kLockTime + QStringList{"--margin-threshold-deg", "50", "--kvco-start-mhz-per-v",
                                        "100", "--kvco-stop-mhz-per-v", "120"});
    }
    void designFileKeys() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, options);
        QFETCH(QStringList, same);
        // A file of this version: one of none (or an earlier) keeps the reference profile at the
        // detector's frequency, where the options' default is 10 MHz.
        QJsonObject entry = QJsonDocument::fromJson(file).object();
        entry.insert("format-version", document::kDesignFormatVersion);
        QTemporaryDir dir;
        const ToolRun fromFile = RunDesignTool(
            QStringList{"--json", "--design", writeFile(dir, QJsonDocument(entry).toJson())} +
            options);
        QVERIFY2(fromFile.status == 0, fromFile.err.constData());
        const ToolRun fromOptions = RunDesignTool(QStringList{"--json"} + same);
        QCOMPARE(fromOptions.status, 0);
        QCOMPARE(fromFile.out, fromOptions.out);
        QCOMPARE(fromFile.err, fromOptions.err);
    }

    void tableShowsTheFittedLoop() {
        const ToolRun run =
            RunDesignTool(kThirdOrder + QStringList{"--round", "E24", "--fit", "C1=2.2n"});
        QCOMPARE(run.status, 0);
        const QList<QByteArray> lines = run.out.split('\n');
        QVERIFY(lines[0].endsWith(
            "fc kHz  PM deg  f-3dB kHz   pk dB   LT ms  PMs deg  jitter fs  phase deg  spur dBc"));
        QVERIFY(lines[1].endsWith(
            "fitted  fitted     fitted  fitted  fitted  sampled      noise      noise     noise"));
        // The existing columns as they were.
        QVERIFY(lines[0].contains("fc kHz  PM deg  f-3dB kHz     fc kHz     PM deg  f-3dB kHz"));
        QVERIFY(lines[2].contains("17.29  37.706     31.001     17.516     38.991     31.425"));
        QCOMPARE(lines[2].size(), lines[0].size());
        // The tolerance run's columns where one runs; the detectors without a sampled loop
        // show none.
        const ToolRun runs =
            RunDesignTool(kLockTime + QStringList{"--monte-carlo", "100", "--detector", "exor"});
        QCOMPARE(runs.status, 0);
        const QList<QByteArray> table = runs.out.split('\n');
        QVERIFY(table[0].endsWith("PMs deg  jitter fs  phase deg  spur dBc  PM p1 deg  LT p99 ms  "
                                  "yield %"));
        QVERIFY2(table[2].contains("       -  "), table[2].constData());
    }

    // The table names the rounded parts' columns by their series.
    void tableNamesTheSeriesColumns_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("series");
        QTest::newRow("E12, 2nd order") << (kLockTime + QStringList{"--round", "E12"}) << "E12";
        QTest::newRow("E24, 3rd order") << (kThirdOrder + QStringList{"--round", "E24"}) << "E24";
        QTest::newRow("E48, 2nd order") << (kLockTime + QStringList{"--round", "E48"}) << "E48";
        QTest::newRow("E96, 3rd order") << (kThirdOrder + QStringList{"--round", "E96"}) << "E96";
    }
    void tableNamesTheSeriesColumns() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, series);
        QString error;
        const auto report = ReportOfArguments(arguments, error);
        QVERIFY2(report && report->analysis, qPrintable(error));
        const QStringList lines = tool::FormatTable({*report}).split('\n');
        QVERIFY2(lines[0].contains("C1 " + series), qPrintable(lines[0]));
        QVERIFY2(lines[1].contains(series + " parts"), qPrintable(lines[1]));
    }

    void tableOfSeveralSeries() {
        QTemporaryDir dir;
        const QString file = writeFile(dir, R"([{"lock-time-ms": 0.13762, "series": "E96"},
            {"lock-time-ms": 0.13762}, {"lock-time-ms": 0.13762, "series": "exact"}])");
        const ToolRun run = RunDesignTool({"--design", file, "--round", "E12"});
        QCOMPARE(run.status, 0);
        const QList<QByteArray> lines = run.out.split('\n');
        QVERIFY2(lines[0].contains("C1 E12|E96"), lines[0].constData());
        QVERIFY(lines[1].contains("E12|E96 parts"));
        // The exact design shows no rounded parts.
        const QList<QByteArray> cells = lines[4].simplified().split(' ');
        QCOMPARE(cells.at(cells.indexOf("3.107") + 1), QByteArray("-"));
        QVERIFY(lines[2].simplified().split(' ').contains("3.09")); // C1 of E96
    }

    void chartExports_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("heading");
        QTest::newRow("open loop")
            << "open-loop-real" << QByteArray("curve,frequency_hz,gain_db,phase_deg\n");
        QTest::newRow("closed loop")
            << "closed-loop-real" << QByteArray("curve,frequency_hz,gain_db\n");
        QTest::newRow("lock") << "lock-real" << QByteArray("curve,time_ms,frequency_error_hz\n");
    }
    void chartExports() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, heading);
        QTemporaryDir dir;
        const QString picture = dir.filePath("chart.png");
        const ToolRun run = RunDesignTool(kThirdOrder + QStringList{"--round", "E24", "--csv", kind,
                                                                    "-", "--png", kind, picture});
        QVERIFY2(run.status == 0, run.err.constData());
        QVERIFY2(run.out.startsWith(heading), run.out.left(100).constData());
        QVERIFY(run.out.contains("\"gain, exact parts\"") ||
                run.out.contains("\"error, exact parts\""));
        QVERIFY(run.out.contains("fitted parts"));
        QVERIFY(run.out.contains("window's formula"));
        QVERIFY(run.out.contains("\n\"mark: "));
        QCOMPARE(QImage(picture).size(), QSize(900, 560));
    }

    void helpNamesTheNewOptions() {
        const ToolRun run = RunDesignTool({"--help"});
        QCOMPARE(run.status, 0);
        for (const char* text : {"--fit",
                                 "--monte-carlo",
                                 "--seed",
                                 "--tol-c",
                                 "--tol-r",
                                 "--tol-kvco",
                                 "--tol-icp",
                                 "--margin-threshold-deg",
                                 "--kvco-start-mhz-per-v",
                                 "--kvco-stop-mhz-per-v",
                                 "open-loop-real",
                                 "closed-loop-real",
                                 "lock-real",
                                 "percent",
                                 "\"fit\"",
                                 "\"monte_carlo\"",
                                 "sampled",
                                 "phase-noise",
                                 "jitter-sweep",
                                 "\"noise\"",
                                 "by_source",
                                 "spurs_dbc",
                                 "optimum"})
            QVERIFY2(run.out.contains(text), text);
    }
};

} // namespace

std::unique_ptr<QObject> MakeToolBuiltLoopTest() {
    return std::make_unique<ToolBuiltLoopTest>();
}

} // namespace marrowick::testing

#include "test_built_loop.moc"
