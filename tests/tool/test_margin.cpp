// The filter designed from crossover and phase margin: the tool's --method margin for each order
// re-analysed to what it was asked, the refusals, the margin design a formula design's file
// keeps beside it, and the design file's version 2 that writes it.
#include "document/design_file.h"
#include "document/design_file_writer.h"
#include "tool_run.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace marrowick::testing {

namespace {

const QStringList kMargin{"--method",           "margin", "--crossover-khz", "20",
                          "--phase-margin-deg", "50"};

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

/// The tool's one design from a file holding `text`, as JSON.
ToolRun runFile(const QTemporaryDir& dir, const QByteArray& text, const QStringList& more = {}) {
    const QString path = dir.filePath(QStringLiteral("design.json"));
    if (!writeFile(path, text))
        return {};
    return RunDesignTool(QStringList{"--design", path} + more);
}

QStringList partNames(int order) {
    QStringList names{"C1", "C2", "R2"};
    if (order >= 3)
        names << "C3"
              << "R3";
    if (order == 4)
        names << "C4"
              << "R4";
    names.sort();
    return names;
}

class ToolMarginTest : public QObject {
    Q_OBJECT

private slots:
    void byMarginMeetsWhatItWasAsked_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<double>("crossoverKhz");
        QTest::addColumn<double>("marginDeg");
        QTest::addColumn<QStringList>("more");
        QTest::newRow("second order") << 2 << 20.0 << 50.0 << QStringList{};
        QTest::newRow("third order") << 3 << 20.0 << 50.0 << QStringList{};
        QTest::newRow("fourth order") << 4 << 20.0 << 50.0 << QStringList{};
        QTest::newRow("fourth order, own gamma and ratios")
            << 4 << 7.5 << 62.0 << QStringList{"--gamma", "1.1", "--t31", "0.4", "--t43", "0.3"};
        QTest::newRow("third order, bandwidth given")
            << 3 << 35.0 << 45.0 << QStringList{"--bandwidth-khz", "30"};
    }

    void byMarginMeetsWhatItWasAsked() {
        QFETCH(int, order);
        QFETCH(double, crossoverKhz);
        QFETCH(double, marginDeg);
        QFETCH(QStringList, more);
        const QStringList arguments = QStringList{"--method",
                                                  "margin",
                                                  "--crossover-khz",
                                                  QString::number(crossoverKhz),
                                                  "--phase-margin-deg",
                                                  QString::number(marginDeg),
                                                  "--order",
                                                  QString::number(order),
                                                  "--json",
                                                  "--simulate",
                                                  "--monte-carlo",
                                                  "20"} +
                                      more;
        const ToolRun run = RunDesignTool(arguments);
        QVERIFY2(run.status == 0, run.err.constData());
        QCOMPARE(run.designs().size(), 1);
        const QJsonObject design = run.designs()[0].toObject();

        // The exact parts re-analysed as built meet the crossover and the margin asked for.
        const QJsonObject exact = design["analysis"].toObject();
        const double crossover = exact["crossover_hz"].toDouble();
        QVERIFY2(std::abs(crossover / (crossoverKhz * 1e3) - 1) < 1e-9,
                 qPrintable(QString::number(crossover, 'g', 17)));
        QVERIFY2(std::abs(exact["phase_margin_deg"].toDouble() - marginDeg) < 1e-6,
                 qPrintable(QString::number(exact["phase_margin_deg"].toDouble(), 'g', 17)));
        QCOMPARE(exact["parts"].toObject().keys(), partNames(order));
        QCOMPARE(design["fitted"].toObject()["parts"], exact["parts"]);
        const QJsonObject margin = design["inputs"].toObject()["margin"].toObject();
        QCOMPARE(design["inputs"].toObject()["method"].toString(), QStringLiteral("margin"));
        QCOMPARE(margin["order"].toInt(), order);
        QCOMPARE(margin["crossover_hz"].toDouble(), crossoverKhz * 1e3);

        // Every analysis runs on those parts: the noise of each resistor, the band ends, the
        // simulated jump, the tolerance run and the sweep redone by margin.
        const QJsonObject noise = design["noise"].toObject();
        for (const QString& part : partNames(order))
            if (part.startsWith('R'))
                QVERIFY2(noise["by_source"].toObject().contains(part), qPrintable(part));
        const double bandCrossover =
            design["band_ends"].toObject()["stop"].toObject()["crossover_hz"].toDouble();
        QCOMPARE(bandCrossover, crossover);
        QVERIFY(design["simulation"].toObject()["locked"].toBool());
        QCOMPARE(design["monte_carlo"].toObject()["trials"].toInt(), 20);
        const QJsonObject optimum = noise["optimum"].toObject();
        QVERIFY(optimum["formula_lock_time_s"].isNull());
        QVERIFY(optimum["scale"].toDouble() >= 0.25 && optimum["scale"].toDouble() <= 4);
        QCOMPARE(optimum["natural_frequency_hz"].toDouble(),
                 crossoverKhz * 1e3 * optimum["scale"].toDouble());
    }

    void tableHasTheFourthOrdersColumnsOnlyWithOne() {
        QTemporaryDir dir;
        const QByteArray list = R"([{"lock-time-ms": 0.2, "order": 3},
            {"method": "margin", "crossover-khz": 20, "phase-margin-deg": 50, "order": 4}])";
        const ToolRun both = runFile(dir, list);
        QVERIFY2(both.status == 0, both.err.constData());
        const QStringList lines = QString::fromUtf8(both.out).split('\n');
        // The cells are right-aligned under their headings.
        const auto cell = [&](int line, const QString& heading) {
            const qsizetype end = lines[0].indexOf(heading) + heading.size();
            return lines[line].left(end).split(' ', Qt::SkipEmptyParts).last();
        };
        QVERIFY2(lines[0].contains("R4 kohm") && lines[0].contains("C4 nF"), qPrintable(lines[0]));
        // The formula design has no R4 and C4; the margin design none of the window's results.
        QCOMPARE(cell(2, "C4 nF"), QStringLiteral("-"));
        QCOMPARE(cell(2, "R4 kohm"), QStringLiteral("-"));
        QVERIFY(cell(3, "C4 nF") != "-");
        QCOMPARE(cell(3, "PM deg"), QStringLiteral("-"));
        QVERIFY(cell(2, "PM deg") != "-");
        QVERIFY(lines[3].contains(" 4th ") && lines[3].contains(" margin "));

        const ToolRun third = RunDesignTool(kMargin + QStringList{"--order", "3"});
        QVERIFY2(third.status == 0, third.err.constData());
        QVERIFY(!third.out.contains("C4") && !third.out.contains("R4"));
    }

    void refused_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("file"); // instead of the arguments' design values
        QTest::addColumn<QString>("message");
        const QString fourth = "order 4 is the margin design's alone: give method margin";
        QTest::newRow("order 4 by formula")
            << QStringList{"--order", "4", "--lock-time-ms", "0.2"} << QByteArray() << fourth;
        QTest::newRow("order 4 by formula in a file")
            << QStringList{} << QByteArray(R"({"order": "4", "lock-time-ms": 0.2})") << fourth;
        QTest::newRow("no passive filter")
            << (kMargin.mid(0, 4) + QStringList{"--phase-margin-deg", "80", "--order", "4", "--t31",
                                                "0.9", "--t43", "0.9"})
            << QByteArray()
            << "design 1: No passive fourth-order filter gives a 80-degree margin with these "
               "pole ratios: lower the phase margin or T31 (0.9) or T43 (0.9).";
        QTest::newRow("margin out of range")
            << (kMargin.mid(0, 4) + QStringList{"--phase-margin-deg", "95"}) << QByteArray()
            << "design 1: The phase margin must lie between 0 and 90 degrees.";
        QTest::newRow("no phase margin") << kMargin.mid(0, 4) << QByteArray()
                                         << "the margin design takes its crossover "
                                            "(crossover-khz) and its phase margin";
        QTest::newRow("unknown method")
            << QStringList{"--method", "guess", "--lock-time-ms", "0.2"} << QByteArray()
            << "method \"guess\" is neither formula nor margin";
        QTest::newRow("margin-order by margin")
            << (kMargin + QStringList{"--margin-order", "3"}) << QByteArray()
            << "a design by margin takes its order from order";
        QTest::newRow("crossover not a number in a file")
            << QStringList{} << QByteArray(R"({"lock-time-ms": 0.2, "crossover-khz": "fast",
                              "phase-margin-deg": 50})")
            << "design 1: crossover-khz \"fast\" is not a finite number";
        QTest::newRow("a version 3 file")
            << QStringList{} << QByteArray(R"({"format-version": 3, "lock-time-ms": 0.2})")
            << "it was written by a newer Marrowick (format version 3; this one reads versions "
               "up to 2)";
    }

    void refused() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const ToolRun run = file.isEmpty() ? RunDesignTool(arguments + QStringList{"--json"})
                                           : runFile(dir, file, {"--json"});
        QCOMPARE(run.status, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    }

    /// A formula design's entry with the margin keys keeps the margin design beside it: the
    /// one --method margin makes of the same inputs, and the formula design as it was.
    void marginDesignBesideTheFormulaOne() {
        QTemporaryDir dir;
        const QByteArray formula = R"({"lock-time-ms": 0.13762, "order": 3})";
        const QByteArray beside = R"({"lock-time-ms": 0.13762, "order": 3, "method": "formula",
            "crossover-khz": 20, "phase-margin-deg": 50, "margin-order": "4", "t43": 0.35})";
        const ToolRun plain = runFile(dir, formula, {"--json"});
        const ToolRun with = runFile(dir, beside, {"--json"});
        const ToolRun byMargin =
            RunDesignTool(kMargin + QStringList{"--order", "4", "--t43", "0.35", "--lock-time-ms",
                                                "0.13762", "--json"});
        QVERIFY2(plain.status == 0 && with.status == 0 && byMargin.status == 0,
                 (plain.err + with.err + byMargin.err).constData());

        QJsonObject design = with.designs()[0].toObject();
        QVERIFY(!plain.designs()[0].toObject().contains("margin_design"));
        const QJsonObject margin = design.take("margin_design").toObject();
        QCOMPARE(design, plain.designs()[0].toObject());

        const QJsonObject marginExact = byMargin.designs()[0].toObject()["analysis"].toObject();
        QCOMPARE(margin["parts"], marginExact["parts"]);
        QCOMPARE(margin["inputs"].toObject()["order"].toInt(), 4);
        QCOMPARE(margin["inputs"].toObject()["t43"].toDouble(), 0.35);
        QCOMPARE(margin["crossover_hz"].toDouble(), marginExact["crossover_hz"].toDouble());
        QVERIFY(std::abs(margin["phase_margin_deg"].toDouble() - 50) < 1e-6);
        QCOMPARE(margin["bandwidth_3db_hz"], marginExact["bandwidth_3db_hz"]);
        QCOMPARE(margin["lock_time_s"], marginExact["lock_time_s"]);
        QCOMPARE(margin["rms_jitter_fs"],
                 byMargin.designs()[0].toObject()["noise"].toObject()["rms_jitter_fs"]);

        // The report lists it in a section of its own.
        const QString pdf = dir.filePath("report.pdf");
        const ToolRun report = runFile(dir, beside, {"--report", pdf});
        QVERIFY2(report.status == 0, report.err.constData());
        QProcess text;
        text.start("pdftotext", {"-raw", pdf, "-"});
        QVERIFY(text.waitForFinished(60000));
        const QString pages = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        QVERIFY(pages.contains("Margin design Quantity Value Unit Shown as Filter order 4"));
        QVERIFY(pages.contains("Crossover frequency wanted 20000 Hz"));

        // A margin design beside that no filter meets leaves the formula design to run.
        const ToolRun impossible =
            runFile(dir, R"({"lock-time-ms": 0.2, "crossover-khz": 20, "phase-margin-deg": 95})",
                    {"--json"});
        QCOMPARE(impossible.status, 0);
        const QJsonObject refused = impossible.designs()[0].toObject()["margin_design"].toObject();
        QCOMPARE(refused["problem"].toString(),
                 QStringLiteral("The phase margin must lie between 0 and 90 degrees."));
        QVERIFY(!refused.contains("parts"));
        QVERIFY(impossible.err.contains("the margin design beside it cannot be made"));
    }

    void versionOneFileStillOpens() {
        QTemporaryDir dir;
        const QByteArray older = R"({"format-version": 1, "lock-time-ms": "0.13762",
            "order": "3", "series": "E24", "fit": {"C1": 2.2e-09}})";
        const ToolRun run = runFile(dir, older, {"--json"});
        QVERIFY2(run.status == 0, run.err.constData());
        const QJsonObject design = run.designs()[0].toObject();
        QCOMPARE(design["fitted"].toObject()["parts"].toObject()["C1"].toDouble(), 2.2e-9);
        QVERIFY(!design.contains("margin_design"));
    }

    void writerKeepsTheMarginDesign_data() {
        QTest::addColumn<bool>("byMargin");
        QTest::newRow("beside the formula design") << false;
        QTest::newRow("the design by margin") << true;
    }

    void writerKeepsTheMarginDesign() {
        QFETCH(bool, byMargin);
        QString error;
        auto design =
            document::ParseSingleDesign(R"({"lock-time-ms": "0.13762", "order": "3"})", error);
        QVERIFY2(design, qPrintable(error));
        // A crossover whose kHz is no short decimal, and a fourth order's fitted parts.
        analysis::MarginInputs margin{1234.5678901234567 / 3, 47.25, 1.0625, 0.55, 0.3125, 4};
        (byMargin ? design->byMargin : design->analysis.margin) = margin;
        design->analysis.fit = {{"R4", 4700}, {"C4", 1.5e-11}};

        const QByteArray text = document::DesignFileText(*design);
        const QJsonObject entry = QJsonDocument::fromJson(text).object();
        QCOMPARE(entry["format-version"].toInt(), 2);
        QCOMPARE(entry["method"].toString(), byMargin ? "margin" : "formula");
        QCOMPARE(entry[byMargin ? "order" : "margin-order"].toString(), QStringLiteral("4"));
        QCOMPARE(entry["order"].toString(), byMargin ? QStringLiteral("4") : QStringLiteral("3"));
        QCOMPARE(entry["crossover-khz"].toDouble() * 1e3, margin.crossoverHz);

        const auto again = document::ParseSingleDesign(text, error);
        QVERIFY2(again, qPrintable(error));
        QCOMPARE(again->byMargin, design->byMargin);
        QCOMPARE(again->analysis.margin, design->analysis.margin);
        QCOMPARE(again->analysis.fit, design->analysis.fit);
        QCOMPARE(again->request.filterOrder, design->request.filterOrder);
        QCOMPARE(document::DesignFileText(*again), text);
    }
};

} // namespace

std::unique_ptr<QObject> makeToolMarginTest() {
    return std::make_unique<ToolMarginTest>();
}

} // namespace marrowick::testing

#include "test_margin.moc"
