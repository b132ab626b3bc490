// The Analysis window through the main window: the menu command, following Calculate, the
// fitted parts, the series, the charts' export and the tolerance run in the background.
#include "analysis/design_analysis.h"
#include "app/analysis_window.h"
#include "app/loop_chart_view.h"
#include "app/tolerance_page.h"
#include "document/quantity_text.h"
#include "tests/support/modal_catcher.h"
#include "tests/support/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace marrowick::testing {

namespace {

constexpr int kFittedColumn = 2;

class AnalysisWindowTest : public WindowFixture {
    Q_OBJECT

    AnalysisWindow* openAnalysis() {
        find<QAction>("Analysis")->trigger();
        return window()->analysisWindow();
    }

    QString cell(const char* table, int row, int column) const {
        const auto* item = find<QTableWidget>(QString::fromLatin1(table))->item(row, column);
        return item ? item->text() : QString();
    }

    /// Types `text` into the fitted column of the part in `row`, as a user's edit ends.
    void typeFitted(int row, const QString& text) {
        find<QTableWidget>("partsTable")->item(row, kFittedColumn)->setText(text);
    }

    bool checksHold(const QString& code) const {
        const auto* checks = find<QTableWidget>("checksTable");
        for (int row = 0; row < checks->rowCount(); ++row)
            if (checks->item(row, 0)->toolTip() == code)
                return true;
        return false;
    }

private slots:
    void commandFollowsAboutInTheMenuBar() {
        const QList<QAction*> actions = window()->menuBar()->actions();
        QCOMPARE(actions.size(), 4);
        QCOMPARE(actions[1]->objectName(), QStringLiteral("About"));
        QCOMPARE(actions[2]->objectName(), QStringLiteral("Analysis"));
        QCOMPARE(actions[2]->text(), QStringLiteral("Analysis"));
        QCOMPARE(actions[2]->shortcut(), QKeySequence(Qt::Key_F2));
        // It leaves the main window as it was: no new child inside its client area.
        QVERIFY(!window()->analysisWindow());
        AnalysisWindow* analysis = openAnalysis();
        QVERIFY(analysis && analysis->isWindow() && analysis->isVisible());
        QCOMPARE(analysis->windowTitle(), QStringLiteral("Loop Analysis"));
        QVERIFY(!analysis->isModal());
    }

    void saysSoWithoutACompleteDesign() {
        openAnalysis();
        QVERIFY(textOf("analysisStatus").startsWith(QStringLiteral("No complete design yet")));
        QCOMPARE(find<QTableWidget>("partsTable")->rowCount(), 0);
        // A Calculate that stops at a problem leaves no complete design either.
        CLICK("Command8", "Command9", "Command1");
        QVERIFY(window()->analysisWindow()->analysis());
        EDIT({"Text15="});
        ModalCatcher catcher;
        CLICK("Command1");
        QCOMPARE(catcher.caught().size(), 1);
        QVERIFY(!window()->analysisWindow()->analysis());
        QVERIFY(textOf("analysisStatus").startsWith(QStringLiteral("No complete design yet")));
    }

    void figuresFollowEachCalculate() {
        CLICK("Command8", "Command9", "Command1");
        AnalysisWindow* analysis = openAnalysis(); // opened after the Calculate
        QVERIFY(analysis->analysis());
        QCOMPARE(find<QTableWidget>("partsTable")->rowCount(), 3);
        // The design formulas' column shows the main window's own margin.
        QVERIFY(qAbs(analysis->analysis()->formula.phaseMarginDeg - textOf("Text12").toDouble()) <
                0.05);
        const QString secondOrderMargin = cell("figuresTable", 1, 2);

        EDIT(QStringList({"Combo1=3rd-Order Filter", "Text15=0.5"}));
        CLICK("Command1");
        QCOMPARE(find<QTableWidget>("partsTable")->rowCount(), 5);
        QVERIFY(qAbs(analysis->analysis()->formula.phaseMarginDeg - textOf("Text12").toDouble()) <
                0.05);
        QCOMPARE(cell("figuresTable", 1, 0),
                 FixedText(analysis->analysis()->formula.phaseMarginDeg, QStringLiteral("\u00b0")));
        QVERIFY(cell("figuresTable", 1, 2) != secondOrderMargin);
        // What the page shows is what the core gives for that record.
        const auto& report = analysis->analysis()->report;
        QCOMPARE(cell("figuresTable", 1, 2),
                 FixedText(report.fitted.frequency->phaseMarginDeg, QStringLiteral("\u00b0")));
        QCOMPARE(cell("figuresTable", 0, 1),
                 QuantityText(report.exact.frequency->crossoverHz, QStringLiteral("Hz")));
        // Each chart follows too: the lock chart marks the fitted loop's lock time.
        const auto& lock = analysis->DrawnChartView(charts::ChartKind::Lock)->data();
        bool marked = false;
        for (const auto& mark : lock.verticals)
            marked = marked || mark.at == *report.fitted.lockTimeS * 1e3;
        QVERIFY(marked);
    }

    void hiddenWindowCatchesUpWhenShown() {
        CLICK("Command8", "Command9", "Command1");
        AnalysisWindow* analysis = openAnalysis();
        const double margin = analysis->analysis()->report.fitted.frequency->phaseMarginDeg;
        analysis->hide();
        EDIT({"Text15=0.9"});
        CLICK("Command1");
        QCOMPARE(analysis->analysis()->report.fitted.frequency->phaseMarginDeg, margin);
        openAnalysis();
        QVERIFY(analysis->analysis()->report.fitted.frequency->phaseMarginDeg > margin);
    }

    void fittedPartIsWhatTheAnalysisUses() {
        CLICK("Command8", "Command9", "Command1");
        AnalysisWindow* analysis = openAnalysis();
        const double exactMargin = analysis->analysis()->report.exact.frequency->phaseMarginDeg;
        QVERIFY(!checksHold(QStringLiteral("capacitor-small")));

        typeFitted(0, QStringLiteral("1p")); // C1
        QCOMPARE(analysis->analysis()->fitted.c1, 1e-12);
        QVERIFY(analysis->analysis()->parts[0].fittedGiven);
        QVERIFY(find<QTableWidget>("partsTable")->item(0, kFittedColumn)->font().bold());
        QCOMPARE(cell("partsTable", 0, kFittedColumn), QStringLiteral("1 pF"));
        QCOMPARE(analysis->analysis()->report.exact.frequency->phaseMarginDeg, exactMargin);
        QVERIFY(checksHold(QStringLiteral("capacitor-small")));

        // Not a value: the part keeps its fitted value and the page says why.
        typeFitted(2, QStringLiteral("lots")); // R2
        QVERIFY(textOf("partsNote").contains(QStringLiteral("\"lots\" is not a value for R2")));
        QCOMPARE(analysis->analysis()->fitted.r2, analysis->analysis()->exact.r2);
        QCOMPARE(analysis->analysis()->fitted.c1, 1e-12);

        // A new Calculate puts the series values back.
        CLICK("Command1");
        QCOMPARE(analysis->analysis()->fitted.c1, analysis->analysis()->exact.c1);
        QVERIFY(!checksHold(QStringLiteral("capacitor-small")));
    }

    void seriesAndResetRefillTheFittedColumn() {
        CLICK("Command8", "Command9", "Command1");
        AnalysisWindow* analysis = openAnalysis();
        find<QComboBox>("seriesList")->setCurrentText(QStringLiteral("E12"));
        const auto& parts = analysis->analysis()->parts;
        QCOMPARE(parts[0].series, NearestStandardValue(parts[0].designed, ESeries::E12));
        QCOMPARE(parts[0].fitted, parts[0].series);
        typeFitted(1, QStringLiteral("4.7n"));
        QCOMPARE(analysis->analysis()->fitted.c2, 4.7e-9);
        find<QPushButton>("resetFitted")->click();
        QCOMPARE(analysis->analysis()->fitted.c2, analysis->analysis()->series.c2);
        QVERIFY(analysis->inputs().fit.empty());
    }

    void chartExports_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("file");
        QTest::newRow("png") << int(ChartFormat::Png) << QStringLiteral("lock.png");
        QTest::newRow("svg") << int(ChartFormat::Svg) << QStringLiteral("lock.svg");
        QTest::newRow("csv") << int(ChartFormat::Csv) << QStringLiteral("lock.csv");
    }

    void chartExports() {
        QFETCH(int, format);
        QFETCH(QString, file);
        CLICK("Command8", "Command9", "Command1");
        AnalysisWindow* analysis = openAnalysis();
        auto* tabs = find<QTabWidget>("analysisTabs");
        LoopChartView* view = analysis->DrawnChartView(charts::ChartKind::Lock);
        tabs->setCurrentWidget(view);
        QTemporaryDir dir;
        const QString path = dir.filePath(file);
        QString error;
        QVERIFY2(view->ExportTo(path, ChartFormat(format), error), qPrintable(error));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        switch (ChartFormat(format)) {
        case ChartFormat::Png: {
            const QImage image = QImage::fromData(bytes, "PNG");
            QCOMPARE(image.size(), view->findChild<QWidget*>("chartCanvas")->size() * 2);
            break;
        }
        case ChartFormat::Svg:
            QVERIFY(bytes.contains("<svg"));
            QVERIFY(bytes.contains("Frequency error after the jump"));
            break;
        case ChartFormat::Csv:
            QVERIFY(bytes.startsWith("curve,time_ms,frequency_error_hz\n"));
            QVERIFY(bytes.contains("\"error, fitted parts\","));
            QVERIFY(bytes.contains("\"mark: lock time, fitted parts\","));
            break;
        }
        // A folder that is not there is reported, not taken for success.
        QVERIFY(!view->ExportTo(dir.filePath(QStringLiteral("none/") + file), ChartFormat(format),
                                error));
    }

    void toleranceRunKeepsTheWindowAnswering() {
        CLICK("Command8", "Command9", "Command1");
        AnalysisWindow* analysis = openAnalysis();
        TolerancePage* page = analysis->tolerancePage();
        QSignalSpy finished(page, &TolerancePage::finished);
        find<QSpinBox>("toleranceTrials")->setValue(200000);
        find<QPushButton>("toleranceRun")->click();
        QVERIFY(page->running());
        QVERIFY(find<QPushButton>("toleranceCancel")->isEnabled());
        // The window's own work goes on while the boards are analysed.
        typeFitted(0, QStringLiteral("2.2n"));
        QCOMPARE(analysis->analysis()->fitted.c1, 2.2e-9);
        // That edit was a new design for the run: it stopped, and nothing stale arrives.
        QVERIFY(!page->running());
        QTest::qWait(100);
        QCOMPARE(finished.count(), 0);
        QVERIFY(!page->result());

        find<QPushButton>("toleranceRun")->click();
        find<QPushButton>("toleranceCancel")->click();
        QVERIFY(finished.wait(30000));
        QVERIFY(page->result()->trials < 200000);
        QVERIFY(textOf("toleranceState").startsWith(QStringLiteral("Cancelled after")));

        find<QSpinBox>("toleranceTrials")->setValue(500);
        find<QPushButton>("toleranceRun")->click();
        QVERIFY(finished.wait(30000));
        QCOMPARE(page->result()->trials, std::size_t(500));
        QVERIFY(page->result()->phaseMarginDeg.has_value());
        QVERIFY(find<QTableWidget>("toleranceTable")->item(1, 1)->text().endsWith(u'\u00b0'));
    }

    void tolerancePageEditsTheLockTimeAsked() {
        CLICK("Command8", "Command9", "Command1");
        AnalysisWindow* analysis = openAnalysis();
        TolerancePage* page = analysis->tolerancePage();
        auto* limit = find<QDoubleSpinBox>("toleranceLockTimeLimit");
        // Left empty, it shows the limit a run judges: the lock time the window was given.
        const QString shownDefault = limit->text();
        QVERIFY2(shownDefault.startsWith(QStringLiteral("window's, ")), qPrintable(shownDefault));
        QSignalSpy finished(page, &TolerancePage::finished);
        find<QSpinBox>("toleranceTrials")->setValue(300);
        find<QPushButton>("toleranceRun")->click();
        QVERIFY(finished.wait(30000));
        QVERIFY2(textOf("toleranceState")
                     .contains(QStringLiteral("lock within %1 ms").arg(shownDefault.mid(10))),
                 qPrintable(textOf("toleranceState")));
        // A file that runs no boards opens with the window's own number, and shows its limit.
        analysis::AnalysisInputs opened;
        opened.monteCarloTrials = 0;
        opened.requirements.lockTimeS = 0.25e-3;
        analysis->SetInputs(opened);
        QCOMPARE(find<QSpinBox>("toleranceTrials")->value(), 10000);
        QCOMPARE(limit->value(), 0.25);

        limit->setValue(0.5);
        QCOMPARE(analysis->CurrentInputs().requirements.lockTimeS, std::optional(0.5e-3));
        find<QSpinBox>("toleranceTrials")->setValue(300);
        find<QPushButton>("toleranceRun")->click();
        QVERIFY(finished.wait(30000));
        QVERIFY2(textOf("toleranceState").contains(QStringLiteral("lock within 0.5 ms")),
                 qPrintable(textOf("toleranceState")));
        limit->setValue(0);
        QCOMPARE(analysis->CurrentInputs().requirements.lockTimeS, std::nullopt);
    }

    void tolerancePageRunsTheFilesGeneratorAndPeaking() {
        CLICK("Command8", "Command9", "Command1");
        AnalysisWindow* analysis = openAnalysis();
        TolerancePage* page = analysis->tolerancePage();
        QSignalSpy finished(page, &TolerancePage::finished);
        // An older file's generator: its boards are drawn as the tool draws them.
        analysis::AnalysisInputs opened;
        opened.monteCarloTrials = 300;
        opened.generator = analysis::TrialGenerator::MersenneTwister64;
        opened.requirements.peakingDb = 3;
        analysis->SetInputs(opened);
        auto* generator = find<QComboBox>("toleranceGenerator");
        QCOMPARE(generator->currentText(), QStringLiteral("mt19937_64"));
        QCOMPARE(analysis->CurrentInputs().generator, opened.generator);
        find<QPushButton>("toleranceRun")->click();
        QVERIFY(finished.wait(30000));
        const analysis::MonteCarloResult older = *page->result();
        QVERIFY2(textOf("toleranceState").contains(QStringLiteral("at most 3 dB of peaking")),
                 qPrintable(textOf("toleranceState")));

        generator->setCurrentIndex(generator->findText(QStringLiteral("xoshiro256")));
        QCOMPARE(analysis->CurrentInputs().generator, analysis::TrialGenerator::Xoshiro256);
        find<QPushButton>("toleranceRun")->click();
        QVERIFY(finished.wait(30000));
        QVERIFY(page->result()->phaseMarginDeg && older.phaseMarginDeg);
        QVERIFY(*page->result()->phaseMarginDeg != *older.phaseMarginDeg);
    }
};

} // namespace

} // namespace marrowick::testing

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QLocale::setDefault(QLocale::c());
    marrowick::testing::AnalysisWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_analysis_window.moc"
