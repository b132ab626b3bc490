// The loop analysed from the parts through the tool: the second order's identities, a third-order
// design, and the parts rounded to each series.
#include "design/standard_values.h"
#include "tool_run.h"

#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <numbers>

namespace marrowick::testing {

namespace {

class ToolAnalysisTest : public QObject {
    Q_OBJECT

private slots:
    // With the exact parts of a second-order design the gain crosses 0 dB at the natural
    // frequency, and the phase there is the margin the window shows. The design's pi of 3.1416
    // moves both by a few parts in a million.
    void secondOrderCrossesAtTheNaturalFrequency_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("defaults") << QStringList{"--lock-time-ms", "0.13762"};
        QTest::newRow("bandwidth, damping 0.5")
            << QStringList{"--bandwidth-khz", "10", "--damping", "0.5"};
        QTest::newRow("EXOR, damping 0.9")
            << QStringList{"--detector", "exor", "--damping", "0.9", "--lock-time-ms", "1"};
    }

    void secondOrderCrossesAtTheNaturalFrequency() {
        QFETCH(QStringList, arguments);
        const ToolRun run = RunDesignTool(QStringList{"--json"} + arguments);
        QCOMPARE(run.status, 0);
        const QJsonObject design = run.designs().at(0).toObject();
        const QJsonObject record = design.value("design").toObject();
        const QJsonObject analysis = design.value("analysis").toObject();

        const double wn = record.value("NaturalFreq").toDouble();
        const double crossover = analysis.value("crossover_hz").toDouble();
        QVERIFY2(std::fabs(crossover / (wn / (2 * std::numbers::pi)) - 1) < 1e-5,
                 qPrintable(QString::number(crossover, 'g', 17)));
        const double margin = (std::atan(wn * record.value("SecondT2").toDouble()) -
                               std::atan(wn * record.value("SecondT1").toDouble())) *
                              (180 / 3.1416);
        QVERIFY(std::fabs(analysis.value("phase_margin_deg").toDouble() - margin) < 1e-3);
        // The window's box shows the same margin to its pattern's one decimal.
        QCOMPARE(design.value("boxes").toObject().value("Text12").toString().toDouble(),
                 std::round(margin * 10) / 10);
    }

    void thirdOrderIsAnalysedFromItsFiveParts() {
        const ToolRun run = RunDesignTool({"--json", "--order", "3", "--lock-time-ms", "0.13762"});
        QCOMPARE(run.status, 0);
        const QJsonObject design = run.designs().at(0).toObject();
        const QJsonObject parts = design.value("analysis").toObject().value("parts").toObject();
        QCOMPARE(parts.size(), 5);
        QCOMPARE(parts.value("C3").toDouble(),
                 design.value("design").toObject().value("ThirdC3").toDouble());
        // The real network loads the first node with R3 and C3, which the design's separate
        // pole leaves out: the loop crosses below the natural frequency, with less margin.
        const QJsonObject analysis = design.value("analysis").toObject();
        const double wn = design.value("design").toObject().value("NaturalFreq").toDouble();
        const double crossover = analysis.value("crossover_hz").toDouble() * 2 * std::numbers::pi;
        QVERIFY(crossover > 0.8 * wn && crossover < wn);
        const double shown = design.value("boxes").toObject().value("Text12").toString().toDouble();
        const double margin = analysis.value("phase_margin_deg").toDouble();
        QVERIFY2(margin > shown - 6 && margin < shown - 3, qPrintable(QString::number(margin)));
    }

    void partsRoundedToTheSeries_data() {
        QTest::addColumn<QString>("series");
        QTest::addColumn<int>("order");
        QTest::newRow("E12, 2nd order") << "E12" << 2;
        QTest::newRow("E24, 3rd order") << "E24" << 3;
        QTest::newRow("E48, 2nd order") << "E48" << 2;
        QTest::newRow("E96, 3rd order") << "E96" << 3;
    }

    void partsRoundedToTheSeries() {
        QFETCH(QString, series);
        QFETCH(int, order);
        const ToolRun run = RunDesignTool({"--json", "--round", series, "--order",
                                           QString::number(order), "--lock-time-ms", "0.13762"});
        QCOMPARE(run.status, 0);
        const QJsonObject design = run.designs().at(0).toObject();
        const QJsonObject exact = design.value("analysis").toObject().value("parts").toObject();
        const QJsonObject rounded = design.value("rounded").toObject();
        QCOMPARE(rounded.value("series").toString(), series);
        const QJsonObject roundedParts = rounded.value("parts").toObject();
        QCOMPARE(roundedParts.keys(), exact.keys());
        const auto e = ParseESeries(series.toStdString());
        QVERIFY(e);
        bool anyMoved = false;
        for (const QString& part : exact.keys()) {
            const double value = exact.value(part).toDouble();
            QCOMPARE(roundedParts.value(part).toDouble(), NearestStandardValue(value, *e));
            anyMoved |= roundedParts.value(part).toDouble() != value;
        }
        QVERIFY(anyMoved);
        // The rounded board still locks, a little off the exact one.
        const double exactCrossover =
            design.value("analysis").toObject().value("crossover_hz").toDouble();
        const double roundedCrossover = rounded.value("crossover_hz").toDouble();
        QVERIFY(roundedCrossover != exactCrossover);
        QVERIFY(std::fabs(roundedCrossover / exactCrossover - 1) < 0.1);

        const ToolRun table = RunDesignTool(
            {"--round", series, "--order", QString::number(order), "--lock-time-ms", "0.13762"});
        QVERIFY(table.out.contains(("C1 " + series).toUtf8()));
        QVERIFY(table.out.contains((series + " parts").toUtf8()));
    }
};

} // namespace

std::unique_ptr<QObject> makeToolAnalysisTest() {
    return std::make_unique<ToolAnalysisTest>();
}

} // namespace marrowick::testing

#include "test_analysis.moc"
