// The Analysis window's noise page through the main window: it follows each Calculate, each
// input it holds re-analyses the fitted loop, a spreadsheet's lines paste into a profile, a
// rejected input says why and shows no figure, and the bandwidth sweep finds the least jitter.
#include "analysis/bandwidth_sweep.h"
#include "analysis/design_analysis.h"
#include "analysis/phase_noise.h"
#include "app/analysis_window.h"
#include "app/loop_chart_view.h"
#include "app/noise_page.h"
#include "charts/noise_charts.h"
#include "design/calculate.h"
#include "design/constants.h"
#include "document/quantity_text.h"
#include "tests/support/design_fixture.h"
#include "tests/support/numeric_compare.h"
#include "tests/support/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace marrowick::testing {

namespace {

using analysis::NoiseAnalysis;
using analysis::NoiseInputs;
using analysis::NoiseProfile;
using analysis::NoiseSource;

/// The design the main window's defaults give in the lock-time mode with `edits`, as the
/// Analysis window hands it on.
struct Designed {
    LoopDesign design;
    bool thirdOrder = false;
    std::string detectorType;
    analysis::DesignAnalysis analysis;
};

Designed designed(const QStringList& edits) {
    Designed d;
    const CalculateRequest request = WithEdits(DefaultRequest(), edits);
    Calculate(request, d.design);
    d.thirdOrder = request.filterOrder == kThirdOrderFilter;
    d.detectorType = request.detectorType;
    d.analysis =
        analysis::AnalyseDesign(d.design, d.thirdOrder, request.detectorType == kPfdDetector, {});
    return d;
}

/// What the core gives for the fitted loop of that design with `inputs`.
NoiseAnalysis expectedNoise(const QStringList& edits, const NoiseInputs& inputs) {
    const Designed d = designed(edits);
    return analysis::AnalyseNoise(analysis::NoiseLoopOf(d.design, d.analysis.fitted), inputs);
}

const analysis::IntegratedNoise& integratedOf(const NoiseAnalysis& noise, NoiseSource source) {
    for (const auto& part : noise.contributions)
        if (part.source == source)
            return part.integrated;
    QTest::qFail("no such contribution", __FILE__, __LINE__);
    return noise.integrated;
}

NoiseSource sourceTitled(const QString& title) {
    for (const NoiseSource source : {NoiseSource::Reference, NoiseSource::Chip, NoiseSource::Vco,
                                     NoiseSource::R2, NoiseSource::R3, NoiseSource::R4})
        if (title == QString::fromUtf8(analysis::NoiseSourceTitle(source).data()))
            return source;
    return NoiseSource::R4;
}

class NoisePageTest : public WindowFixture {
    Q_OBJECT

    /// The main window's defaults designed in the lock-time mode with `edits`, and the noise
    /// page on view.
    NoisePage* calculateAndOpen(const QStringList& edits = {}) {
        if (!clickInOrder({"Command8", "Command9"}).isEmpty() || !applyEdits(edits).isEmpty() ||
            !clickInOrder({"Command1"}).isEmpty())
            return nullptr;
        find<QAction>("Analysis")->trigger();
        AnalysisWindow* analysis = window()->analysisWindow();
        analysis->findChild<QTabWidget*>(QStringLiteral("analysisTabs"))
            ->setCurrentWidget(analysis->noisePage());
        return analysis->noisePage();
    }

    QTableWidget* table(const QString& name) const { return find<QTableWidget>(name); }
    QLineEdit* box(const QString& name) const { return find<QLineEdit>(name); }

    /// The row titles of the figures table, without the largest one's mark.
    QStringList figureTitles() const {
        QStringList titles;
        const QTableWidget* figures = table("noiseFiguresTable");
        for (int row = 0; row < figures->rowCount(); ++row)
            titles << figures->verticalHeaderItem(row)->text().section(QStringLiteral("  "), 0, 0);
        return titles;
    }

    /// The rms jitter the figures table shows in `row`, fs.
    double jitterCell(int row) const {
        return table("noiseFiguresTable")->item(row, 1)->text().toDouble();
    }

    /// Types `text` into the box as the user does, replacing what it holds.
    static void typeInto(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    /// Adds `decibels` to each level of the profile table, as the user edits each cell.
    void shiftLevels(const QString& name, double decibels) {
        QTableWidget* profile = table(name);
        for (int row = 0; row < profile->rowCount(); ++row) {
            QTableWidgetItem* level = profile->item(row, 1);
            level->setText(QString::number(level->text().toDouble() + decibels, 'g', 10));
        }
    }

    /// The figures table against the core's analysis, a row a contribution and the total, the
    /// largest contribution marked.
    void compareFigures(const NoiseAnalysis& expected) {
        const QTableWidget* figures = table("noiseFiguresTable");
        QCOMPARE(figures->rowCount(), int(expected.contributions.size()) + 1);
        double largest = 0;
        for (const auto& part : expected.contributions)
            largest = std::max(largest, part.integrated.rmsJitterFs);
        for (int row = 0; row < figures->rowCount(); ++row) {
            const bool total = row == int(expected.contributions.size());
            const auto& integrated =
                total ? expected.integrated : expected.contributions[std::size_t(row)].integrated;
            MARROWICK_COMPARE_CLOSE(figures->item(row, 0)->text().toDouble(),
                                    integrated.rmsPhaseErrorDeg, 1e-3);
            MARROWICK_COMPARE_CLOSE(jitterCell(row), integrated.rmsJitterFs, 1e-3);
            const bool marked = figures->verticalHeaderItem(row)->text().contains("largest");
            QCOMPARE(marked, !total && integrated.rmsJitterFs == largest);
            QCOMPARE(figures->item(row, 1)->font().bold(), total || marked);
        }
    }

private slots:
    void followsEachCalculate_data() {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("titles");
        const QStringList second = {"Reference", "PLL chip", "VCO", "R2", "Total"};
        const QStringList third = {"Reference", "PLL chip", "VCO", "R2", "R3", "Total"};
        QTest::newRow("second order") << QStringList() << second;
        QTest::newRow("third order") << QStringList{"Combo1=3rd-Order Filter"} << third;
        QTest::newRow("second order, lock time 0.4 ms") << QStringList{"Text16=0.4"} << second;
        QTest::newRow("third order, lock time 0.3 ms")
            << QStringList{"Combo1=3rd-Order Filter", "Text16=0.3"} << third;
    }

    void followsEachCalculate() {
        QFETCH(QStringList, edits);
        QFETCH(QStringList, titles);
        NoisePage* page = calculateAndOpen();
        QVERIFY(page && page->noise());
        const NoiseAnalysis defaults = expectedNoise({}, page->inputs());
        compareFigures(defaults);

        // The next Calculate's design, fitted as the window fits it.
        EDIT(edits);
        CLICK("Command1");
        const NoiseAnalysis expected = expectedNoise(edits, page->inputs());
        QCOMPARE(figureTitles(), titles);
        compareFigures(expected);
        if (!edits.isEmpty())
            QVERIFY(std::fabs(expected.integrated.rmsJitterFs - defaults.integrated.rmsJitterFs) >
                    1e-3 * defaults.integrated.rmsJitterFs);
        for (int k = 0; k < 3; ++k) {
            const auto& spur = expected.spursDbc[std::size_t(k)];
            QVERIFY(spur.has_value());
            QCOMPARE(table("noiseSpursTable")->item(k, 1)->text(),
                     FixedText(*spur, QStringLiteral("dBc")));
        }
        const auto& chart = page->phaseNoiseView()->data();
        QCOMPARE(chart.id, std::string("phase-noise"));
        QCOMPARE(chart.curves.size(), expected.contributions.size() + 1);
        QCOMPARE(chart.curves.back().y.back(), expected.totalDbcHz.back());
    }

    void editedInputChangesItsRow_data() {
        QTest::addColumn<QStringList>("targets"); ///< profile tables (their levels) or boxes
        QTest::addColumn<double>("times");        ///< each value becomes value * times + add
        QTest::addColumn<double>("add");
        QTest::addColumn<QString>("row");
        QTest::addColumn<double>("factor"); ///< of that row's jitter
        QTest::newRow("VCO profile 10 dB lower")
            << QStringList{"noiseVcoTable"} << 1.0 << -10.0 << "VCO" << 1 / std::sqrt(10.0);
        QTest::newRow("reference profile 20 dB lower")
            << QStringList{"noiseReferenceTable"} << 1.0 << -20.0 << "Reference" << 0.1;
        QTest::newRow("figures of merit 20 dB lower")
            << QStringList{"noiseFom", "noiseFomFlicker"} << 1.0 << -20.0 << "PLL chip" << 0.1;
        // Each resistor's noise power is 4 k T R.
        QTest::newRow("four times the temperature")
            << QStringList{"noiseTemperature"} << 4.0 << 0.0 << "R2" << 2.0;
    }

    void editedInputChangesItsRow() {
        QFETCH(QStringList, targets);
        QFETCH(double, times);
        QFETCH(double, add);
        QFETCH(QString, row);
        QFETCH(double, factor);
        NoisePage* page = calculateAndOpen();
        QVERIFY(page && page->noise());
        const NoiseAnalysis before = *page->noise();
        const NoiseInputs inputsBefore = page->inputs();

        for (const QString& target : targets) {
            if (QLineEdit* edited = box(target))
                typeInto(edited, QString::number(edited->text().toDouble() * times + add, 'g', 10));
            else
                shiftLevels(target, add);
        }
        QVERIFY(page->noise());
        const NoiseSource changed = sourceTitled(row);
        for (const auto& part : before.contributions) {
            const double expected =
                part.integrated.rmsJitterFs * (part.source == changed ? factor : 1.0);
            MARROWICK_COMPARE_CLOSE(integratedOf(*page->noise(), part.source).rmsJitterFs, expected,
                                    1e-9);
        }
        const int shown = int(figureTitles().indexOf(row));
        QVERIFY(shown >= 0);
        MARROWICK_COMPARE_CLOSE(jitterCell(shown),
                                integratedOf(before, changed).rmsJitterFs * factor, 1e-3);
        // The whole table too, the largest contribution marked anew (after a quieter reference,
        // another source's).
        compareFigures(expectedNoise({}, page->inputs()));
        // The window holds what the page read, for a design file to keep.
        QVERIFY(page->inputs() != inputsBefore);
        QVERIFY(window()->analysisWindow()->inputs().noise == page->inputs());
    }

    void pasteFillsAProfile_data() {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<int>("fromRow"); ///< the default profile's rows above it are kept
        QTest::addColumn<QList<QPointF>>("pasted");
        QTest::newRow("tab-separated, over every row")
            << "1k\t-80\r\n10k\t-105\r\n100k\t-128\r\n1M\t-148\r\n10M\t-160\r\n100M\t-162\r\n"
            << 0 << QList<QPointF>{{1e3, -80},  {1e4, -105}, {1e5, -128},
                                   {1e6, -148}, {1e7, -160}, {1e8, -162}};
        QTest::newRow("comma-separated with a heading, past the last row")
            << "Offset (Hz),dBc/Hz\n2M,-140\n20M,-156\n50M,-158\n60M,-159\n"
            << 3 << QList<QPointF>{{2e6, -140}, {2e7, -156}, {5e7, -158}, {6e7, -159}};
        QTest::newRow("semicolons and units, one row")
            << "3 MHz; -151" << 4 << QList<QPointF>{{3e6, -151}};
        // The cells show these as 1.5k and 12.5k, which the page reads back on the next edit.
        QTest::newRow("fractions of a prefix")
            << "1.5k\t-80.5\n12.5k\t-106.25\n"
            << 0 << QList<QPointF>{{1.5e3, -80.5}, {1.25e4, -106.25}};
    }

    void pasteFillsAProfile() {
        QFETCH(QString, clipboard);
        QFETCH(int, fromRow);
        QFETCH(QList<QPointF>, pasted);
        NoisePage* page = calculateAndOpen();
        QVERIFY(page);
        NoiseProfile expected = NoiseInputs::DefaultVcoProfile();
        QCOMPARE(page->inputs().vco, expected);
        for (int i = 0; i < int(pasted.size()); ++i) {
            const analysis::NoisePoint point{pasted[i].x(), pasted[i].y()};
            const std::size_t at = std::size_t(fromRow) + std::size_t(i);
            if (at < expected.size())
                expected[at] = point;
            else
                expected.push_back(point);
        }

        QTableWidget* vco = table("noiseVcoTable");
        vco->setCurrentCell(fromRow, 1);
        QApplication::clipboard()->setText(clipboard);
        QTest::keyClick(vco, Qt::Key_V, Qt::ControlModifier);

        QCOMPARE(vco->rowCount(), int(expected.size()));
        QCOMPARE(page->inputs().vco, expected);
        QVERIFY(window()->analysisWindow()->inputs().noise.vco == expected);
        QVERIFY(page->noise());
        MARROWICK_COMPARE_CLOSE(
            integratedOf(*page->noise(), NoiseSource::Vco).rmsJitterFs,
            integratedOf(expectedNoise({}, page->inputs()), NoiseSource::Vco).rmsJitterFs, 1e-12);

        // An edit of the levels reads every cell again, the offsets as the cells show them.
        shiftLevels(QStringLiteral("noiseVcoTable"), -1.0);
        for (analysis::NoisePoint& point : expected)
            point.dbcHz -= 1.0;
        QCOMPARE(page->inputs().vco, expected);
        QVERIFY(page->noise());
    }

    void rowsAddAndRemove() {
        NoisePage* page = calculateAndOpen();
        QVERIFY(page && page->noise());
        QTableWidget* vco = table("noiseVcoTable");
        NoiseProfile expected = NoiseInputs::DefaultVcoProfile();
        vco->setCurrentCell(1, 0);
        CLICK("noiseVcoTableRemove");
        expected.erase(expected.begin() + 1);
        QCOMPARE(page->inputs().vco, expected);
        QVERIFY(window()->analysisWindow()->inputs().noise.vco == expected);
        MARROWICK_COMPARE_CLOSE(
            integratedOf(*page->noise(), NoiseSource::Vco).rmsJitterFs,
            integratedOf(expectedNoise({}, page->inputs()), NoiseSource::Vco).rmsJitterFs, 1e-12);

        // A new row goes below the current one; blank, it is no point yet.
        vco->setCurrentCell(int(expected.size()) - 1, 0);
        CLICK("noiseVcoTableAdd");
        QCOMPARE(vco->rowCount(), int(expected.size()) + 1);
        QCOMPARE(page->inputs().vco, expected);
        vco->setItem(int(expected.size()), 0, new QTableWidgetItem(QStringLiteral("200M")));
        QVERIFY(!page->noise()); // half a row
        vco->setItem(int(expected.size()), 1, new QTableWidgetItem(QStringLiteral("-170")));
        expected.push_back({200e6, -170});
        QCOMPARE(page->inputs().vco, expected);
        QVERIFY(page->noise());
    }

    void rejectedInputSaysWhy_data() {
        QTest::addColumn<QString>("edit"); ///< "box=text", or "table:row:column=text"
        QTest::addColumn<QString>("message");
        NoiseInputs upsideDown;
        upsideDown.bandLowHz = 20e6;
        NoiseInputs frozen;
        frozen.temperatureK = 0;
        NoiseInputs falling;
        falling.vco[2].offsetHz = 1;
        const auto problem = [](const NoiseInputs& inputs) {
            return QString::fromStdString(analysis::NoiseInputsProblem(inputs).value_or(""));
        };
        QVERIFY(!problem(upsideDown).isEmpty() && !problem(frozen).isEmpty() &&
                !problem(falling).isEmpty());
        QTest::newRow("band upside down") << "noiseBandLow=20M" << problem(upsideDown);
        QTest::newRow("no temperature") << "noiseTemperature=0" << problem(frozen);
        QTest::newRow("offsets falling") << "noiseVcoTable:2:0=1" << problem(falling);
        QTest::newRow("not a number")
            << "noiseLeakage=lots" << QStringLiteral("The leakage \"lots\" is not a number.");
        QTest::newRow("half a profile row")
            << "noiseReferenceTable:1:1="
            << QStringLiteral("Row 2 of the reference profile needs an offset and a level, as "
                              "10k and -120.");
    }

    void rejectedInputSaysWhy() {
        QFETCH(QString, edit);
        QFETCH(QString, message);
        NoisePage* page = calculateAndOpen();
        QVERIFY(page && page->noise());
        const QString target = edit.section(u'=', 0, 0);
        const QString text = edit.section(u'=', 1);
        QTableWidgetItem* cell = nullptr;
        QString was;
        if (target.contains(u':')) {
            cell = table(target.section(u':', 0, 0))
                       ->item(target.section(u':', 1, 1).toInt(), target.section(u':', 2).toInt());
            was = cell->text();
            cell->setText(text);
        } else {
            was = box(target)->text();
            typeInto(box(target), text);
        }

        QCOMPARE(textOf("noiseStatus"), message);
        QVERIFY(!page->noise());
        for (const QString name : {"noiseFiguresTable", "noiseSpursTable"})
            for (int row = 0; row < table(name)->rowCount(); ++row)
                for (int column = 0; column < table(name)->columnCount(); ++column)
                    QCOMPARE(table(name)->item(row, column)->text(), kNoValue);
        QVERIFY(page->phaseNoiseView()->data().curves.empty());
        QVERIFY(page->jitterSweepView()->data().curves.empty());
        QVERIFY(textOf("noiseOptimum").isEmpty());
        // The sweep the page started on view, for the inputs before, is dropped when it ends.
        QTRY_VERIFY_WITH_TIMEOUT(!page->sweeping(), 60000);
        QVERIFY(!page->sweep());
        QVERIFY(page->jitterSweepView()->data().curves.empty());

        // Put back, the figures are back.
        if (cell)
            cell->setText(was);
        else
            typeInto(box(target), was);
        QVERIFY(page->noise());
        compareFigures(expectedNoise({}, page->inputs()));
    }

    void phaseNoiseExports() {
        NoisePage* page = calculateAndOpen({"Combo1=3rd-Order Filter"});
        QVERIFY(page && page->noise());
        LoopChartView* view = page->phaseNoiseView();
        QTemporaryDir dir;
        QString error;
        const QString csvPath = dir.filePath(QStringLiteral("noise.csv"));
        QVERIFY2(view->ExportTo(csvPath, ChartFormat::Csv, error), qPrintable(error));
        QFile csv(csvPath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        QVERIFY(bytes.startsWith("offset_hz,reference,chip,vco,R2,R3,total\n"));
        QCOMPARE(bytes, QByteArray::fromStdString(charts::PhaseNoiseCsv(*page->noise())));
        QCOMPARE(bytes.count('\n'), qsizetype(page->noise()->offsetsHz.size()) + 1);

        const QString pngPath = dir.filePath(QStringLiteral("noise.png"));
        QVERIFY2(view->ExportTo(pngPath, ChartFormat::Png, error), qPrintable(error));
        QCOMPARE(QImage(pngPath).size(), view->findChild<QWidget*>("chartCanvas")->size() * 2);
    }

    void sweepFindsTheLeastJitter() {
        NoisePage* page = calculateAndOpen();
        QVERIFY(page);
        QSignalSpy shown(page, &NoisePage::sweepShown);
        if (page->sweeping() || !page->sweep())
            QVERIFY(shown.wait(60000));
        const Designed d = designed({});
        const analysis::BandwidthSweep expected =
            analysis::SweepLoopBandwidth(d.design, d.thirdOrder, d.detectorType, page->inputs());
        QVERIFY(expected.optimum);
        QCOMPARE(page->sweep()->optimum, expected.optimum);
        QCOMPARE(page->sweep()->points.size(), expected.points.size());
        const analysis::BandwidthPoint& best = expected.points[*expected.optimum];
        QVERIFY(best.lockTimeS);
        QCOMPARE(page->sweep()->points[*expected.optimum].integrated.rmsJitterFs,
                 best.integrated.rmsJitterFs);
        const QString optimum = textOf("noiseOptimum");
        for (const QString& figure :
             {QuantityText(best.bandwidth3dBHz, QStringLiteral("Hz")),
              QuantityText(best.integrated.rmsJitterFs * 1e-15, QStringLiteral("s")),
              QuantityText(*best.lockTimeS, QStringLiteral("s")),
              QuantityText(best.formulaLockTimeS, QStringLiteral("s")),
              QuantityText(d.analysis.formula.lockTimeS, QStringLiteral("s")),
              QuantityText(page->noise()->integrated.rmsJitterFs * 1e-15, QStringLiteral("s")),
              // The fitted loop's own bandwidth, not the formula's, beside its jitter.
              QuantityText(d.analysis.report.fitted.frequency->bandwidth3dBHz,
                           QStringLiteral("Hz"))})
            QVERIFY2(optimum.contains(figure), qPrintable(figure + " not in " + optimum));
        QVERIFY(!expected.optimumAtEdge);
        QVERIFY(!optimum.contains(QStringLiteral("edge")));
        const auto& chart = page->jitterSweepView()->data();
        QCOMPARE(chart.id, std::string("jitter-sweep"));
        QCOMPARE(chart.curves.front().y.size(), expected.points.size());

        // A louder reference moves the least jitter to a narrower loop (the default one, divided
        // by 10, is no longer the largest part; 30 dB up it is).
        shiftLevels("noiseReferenceTable", 30);
        QVERIFY(shown.wait(60000));
        while (page->sweeping())
            QVERIFY(shown.wait(60000));
        const analysis::BandwidthSweep louder =
            analysis::SweepLoopBandwidth(d.design, d.thirdOrder, d.detectorType, page->inputs());
        QCOMPARE(page->sweep()->optimum, louder.optimum);
        QVERIFY(louder.points[*louder.optimum].bandwidth3dBHz < best.bandwidth3dBHz);
    }

    void windowSetsTheInputs() {
        NoisePage* page = calculateAndOpen();
        QVERIFY(page && page->noise());
        const double chip = integratedOf(*page->noise(), NoiseSource::Chip).rmsJitterFs;
        // The default 10 MHz oscillator over the 1 MHz detector.
        QCOMPARE(textOf("noiseReferenceDivider"), QStringLiteral("R = 10"));
        NoiseInputs inputs = page->inputs();
        inputs.fomDbcHz -= 10;
        inputs.fomFlickerDbcHz -= 10;
        inputs.referenceHz = 12.5e6;
        inputs.vco = {{1.5e3, -100}, {1e6, -140}};
        window()->analysisWindow()->SetNoiseInputs(inputs);
        QCOMPARE(page->inputs(), inputs);
        QVERIFY(window()->analysisWindow()->inputs().noise == inputs);
        QCOMPARE(box(QStringLiteral("noiseFom"))->text(), QString::number(inputs.fomDbcHz));
        QCOMPARE(box(QStringLiteral("noiseReferenceHz"))->text(), QStringLiteral("12.5M"));
        QCOMPARE(textOf("noiseReferenceDivider"), QStringLiteral("R = 12.5"));
        QCOMPARE(table("noiseVcoTable")->rowCount(), 2);
        QCOMPARE(table("noiseVcoTable")->item(0, 0)->text(), QStringLiteral("1.5k"));
        QCOMPARE(table("noiseVcoTable")->item(1, 0)->text(), QStringLiteral("1M"));
        MARROWICK_COMPARE_CLOSE(integratedOf(*page->noise(), NoiseSource::Chip).rmsJitterFs,
                                chip / std::sqrt(10.0), 1e-9);
        // Unlike the fitted parts, the noise inputs outlast a new Calculate.
        CLICK("Command1");
        QCOMPARE(page->inputs(), inputs);
        compareFigures(expectedNoise({}, inputs));
        // The next edit reads every box and cell again as the page wrote them.
        typeInto(box(QStringLiteral("noiseTemperature")), QStringLiteral("300"));
        inputs.temperatureK = 300;
        QCOMPARE(page->inputs(), inputs);
        QVERIFY(page->noise());
    }
};

} // namespace

} // namespace marrowick::testing

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QLocale::setDefault(QLocale::c());
    marrowick::testing::NoisePageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_noise_page.moc"
