// The Analysis window's "Design by margin" page through the main window: it follows each
// Calculate until its inputs are edited, each order gives its parts and meets the crossover and
// margin asked for, its parts fitted on the board are what every page analyses, an impossible
// input says why and shows nothing else, and the window's inputs keep the page's.
#include "analysis/built_loop.h"
#include "analysis/design_analysis.h"
#include "analysis/design_checks.h"
#include "analysis/margin_design.h"
#include "analysis/phase_noise.h"
#include "app/analysis_window.h"
#include "app/margin_page.h"
#include "design/calculate.h"
#include "design/constants.h"
#include "design/standard_values.h"
#include "document/quantity_text.h"
#include "tests/support/design_fixture.h"
#include "tests/support/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <variant>

namespace marrowick::testing {

namespace {

using analysis::MarginInputs;

// Checks the margin page against three things: values computed straight from the core, the tables
// of the Parts page and the inputs the window keeps. designed() and figuresOf() rebuild the
// expected loop without the window, while calculateAndOpen() brings the window to the same design.
// The tests then set the boxes and read the tables as text. With no margin inputs of its own the
// page follows the design; after an edit it holds on to what was asked. It redesigns within the
// edit itself, so no test here waits.
const QStringList kThirdOrder = {"Combo1=3rd-Order Filter"};
const QString kHz = QStringLiteral("Hz");
const QString kDegrees = QStringLiteral("\u00b0");

/// The main window's record for its defaults in the lock-time mode with `edits`.
struct Designed {
    // Kept beside the record because ContextOf() takes it as a separate argument.
    LoopDesign design;
    bool pfd = false;
};

Designed designed(const QStringList& edits) {
    Designed d;
    const CalculateRequest request = WithEdits(DefaultRequest(), edits);
    Calculate(request, d.design);
    d.pfd = request.detectorType == kPfdDetector;
    return d;
}

/// What the core gives for the loop of that record with `parts`.
analysis::LoopFigures figuresOf(const Designed& d, const FilterParts& parts) {
    return analysis::AnalyseFigures(parts, GainsOf(d.design), analysis::ContextOf(d.design, d.pfd));
}

// Keeps the order of NamedParts(), which is also the order the tests expect of the tables' rows:
// for a third-order filter C1, C2, R2, R3, C3.
QStringList partNames(const FilterParts& parts) {
    QStringList names;
    for (const analysis::NamedPart& part : analysis::NamedParts(parts))
        names << QString::fromLatin1(part.name);
    return names;
}

// The first letter decides: C3 is in farads, R2 in ohms. The sign is the Greek capital omega; the
// separate ohm sign looks the same but would compare unequal.
QString unitOf(const QString& part) {
    return part.startsWith(u'C') ? QStringLiteral("F") : QStringLiteral("\u03a9");
}

/// The page's columns of figures.
constexpr int kWindow = 0, kMargin = 1;
/// The Parts and figures page's fitted column, in its parts and its figures tables.
constexpr int kFittedColumn = 2;

class MarginPageTest : public WindowFixture {
    Q_OBJECT

    /// The main window's defaults designed in the lock-time mode with `edits`, and the page on
    /// view.
    MarginPage* calculateAndOpen(const QStringList& edits) {
        // Null when a click or an edit did not go through. Callers check this before they use the
        // page, since a QVERIFY cannot stand in a function that returns a value.
        if (!clickInOrder({"Command8", "Command9"}).isEmpty() || !applyEdits(edits).isEmpty() ||
            !clickInOrder({"Command1"}).isEmpty())
            return nullptr;
        return open();
    }

    // Asks for no design, so it also serves the test that opens the window before anything has
    // been calculated.
    MarginPage* open() {
        find<QAction>("Analysis")->trigger();
        AnalysisWindow* analysis = window()->analysisWindow();
        analysis->findChild<QTabWidget*>(QStringLiteral("analysisTabs"))
            ->setCurrentWidget(analysis->marginPage());
        return analysis->marginPage();
    }

    QString cell(const char* table, int row, int column) const {
        const auto* item = find<QTableWidget>(QString::fromLatin1(table))->item(row, column);
        // A missing item gets a text of its own, so a failed comparison tells it apart from a cell
        // that is there but empty.
        return item ? item->text() : QStringLiteral("(no item)");
    }

    QStringList rowNames(const char* table) const {
        QStringList names;
        const auto* t = find<QTableWidget>(QString::fromLatin1(table));
        for (int row = 0; row < t->rowCount(); ++row)
            names << t->verticalHeaderItem(row)->text();
        return names;
    }

    QDoubleSpinBox* spin(const char* name) const {
        return find<QDoubleSpinBox>(QString::fromLatin1(name));
    }

    // The list begins with the second order: order 2 is index 0, order 4 is index 2.
    void chooseOrder(int order) { find<QComboBox>("marginOrder")->setCurrentIndex(order - 2); }

    /// Every text the page shows, its labels' and its tables' cells.
    QStringList pageTexts() const {
        // Goes through whatever labels and tables the page has, so one added later is covered too.
        // Header texts and the contents of the spin boxes are not included.
        QStringList texts;
        const MarginPage* page = window()->analysisWindow()->marginPage();
        for (const QLabel* label : page->findChildren<QLabel*>())
            texts << label->text();
        for (const QTableWidget* table : page->findChildren<QTableWidget*>())
            for (int row = 0; row < table->rowCount(); ++row)
                for (int column = 0; column < table->columnCount(); ++column)
                    if (const QTableWidgetItem* item = table->item(row, column))
                        texts << item->text();
        return texts;
    }

    /// Fails where the page shows a number that is none.
    void showsOnlyNumbers() const {
        // The word boundaries catch "nan" or "inf Hz" in any case of letters, but not the same
        // letters inside a longer word such as "information".
        const QRegularExpression notANumber(QStringLiteral("\\b(nan|inf|infinity)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
        for (const QString& text : pageTexts())
            QVERIFY2(!notANumber.match(text).hasMatch(), qPrintable(text));
    }

    /// The column of the page's figures for `f`, the rows the loop's frequency figures fill.
    void compareColumn(int column, const analysis::LoopFigures& f) const {
        // Checked before the optional is followed. A failure leaves this helper but not the
        // calling test. Rows 0 to 5 are compared here; the table has further rows, which callers
        // look at themselves.
        QVERIFY(f.frequency);
        QCOMPARE(cell("marginFigures", 0, column), QuantityText(f.frequency->crossoverHz, kHz));
        QCOMPARE(cell("marginFigures", 1, column),
                 FixedText(f.frequency->phaseMarginDeg, kDegrees));
        QCOMPARE(cell("marginFigures", 2, column), QuantityText(f.frequency->bandwidth3dBHz, kHz));
        QCOMPARE(cell("marginFigures", 3, column),
                 FixedText(f.frequency->peakingDb, QStringLiteral("dB"), 2));
        QCOMPARE(cell("marginFigures", 4, column), QuantityText(f.lockTimeS, QStringLiteral("s")));
        QVERIFY(f.sampled);
        QCOMPARE(cell("marginFigures", 5, column), f.sampled->stable ? "yes" : "no");
    }

private slots:
    void saysSoWithoutADesign() {
        open();
        QVERIFY(textOf("marginStatus").startsWith(QStringLiteral("No complete design yet")));
        QCOMPARE(find<QTableWidget>("marginParts")->rowCount(), 0);
        // Without a design both columns are empty, the window's as well as the page's own.
        for (int row = 0; row < find<QTableWidget>("marginFigures")->rowCount(); ++row)
            for (const int column : {kWindow, kMargin})
                QCOMPARE(cell("marginFigures", row, column), kNoValue);
        QVERIFY(!find<QPushButton>("marginUseAsFitted")->isEnabled());
        // What the box holds, in kHz, before a design has given it a crossover.
        QCOMPARE(spin("marginCrossover")->value(), 10.0);
        // Values that were not entered by the user are not kept as inputs, so the 10 kHz above
        // does not count as a wish and the first Calculate may replace it.
        QVERIFY(!window()->analysisWindow()->CurrentInputs().margin);
    }

    void followsEachCalculate() {
        MarginPage* page = calculateAndOpen(kThirdOrder);
        QVERIFY(page && page->design());
        const analysis::DesignAnalysis& analysis = *window()->analysisWindow()->analysis();
        // Until edited, the page asks for the design's own crossover and order.
        QCOMPARE(spin("marginCrossover")->text(),
                 QString::number(analysis.formula.crossoverHz / 1e3, 'f', 4) + " kHz");
        QCOMPARE(page->inputs().order, 3);
        QCOMPARE(page->inputs().phaseMarginDeg, 45.0);
        QCOMPARE(rowNames("marginParts"), QStringList({"C1", "C2", "R2", "R3", "C3"}));
        // The design re-analysed meets what was asked, to the digits shown.
        QCOMPARE(cell("marginFigures", 0, kMargin), QuantityText(page->inputs().crossoverHz, kHz));
        QCOMPARE(cell("marginFigures", 1, kMargin), FixedText(45.0, kDegrees));
        compareColumn(kWindow, analysis.report.exact);
        compareColumn(kMargin, figuresOf(designed(kThirdOrder), page->design()->parts));
        // The two rows that compareColumn() leaves out: here it is enough that they hold a value.
        for (const int row : {6, 7})
            for (const int column : {kWindow, kMargin})
                QVERIFY(cell("marginFigures", row, column) != kNoValue);
        showsOnlyNumbers();

        // A design of the second order with another lock time: the page follows it.
        EDIT(QStringList({"Combo1=2nd-Order Filter", "Text16=0.4"}));
        CLICK("Command1");
        const double crossover = window()->analysisWindow()->analysis()->formula.crossoverHz;
        // The box shows kHz with four decimals, so it moves in steps of 0.1 Hz, and rounding to it
        // can shift the design's crossover by up to 0.05 Hz.
        QVERIFY(qAbs(page->inputs().crossoverHz - crossover) <= 0.05);
        QCOMPARE(page->inputs().order, 2);
        QCOMPARE(rowNames("marginParts"), QStringList({"C1", "C2", "R2"}));
        // Following the second design has changed the boxes, yet that is no edit, so there is
        // still nothing of the page's to keep.
        QVERIFY(!window()->analysisWindow()->CurrentInputs().margin);

        // Once edited the inputs are the user's, and the next Calculate keeps them.
        QSignalSpy edited(window()->analysisWindow(), &AnalysisWindow::inputsEdited);
        spin("marginPhaseMargin")->setValue(50);
        // One change of a box is one signal; what the page refreshes in answer to it must not be
        // reported as further edits.
        QCOMPARE(edited.count(), 1);
        QCOMPARE(cell("marginFigures", 1, kMargin), FixedText(50.0, kDegrees));
        EDIT(QStringList({"Text16=0.3"}));
        CLICK("Command1");
        // The crossover was not typed, yet it stays that of the 0.4 ms design: editing one box
        // makes all the inputs the user's, with the values they had at that moment.
        QVERIFY(qAbs(page->inputs().crossoverHz - crossover) <= 0.05);
        QCOMPARE(page->inputs().phaseMarginDeg, 50.0);
        QCOMPARE(window()->analysisWindow()->CurrentInputs().margin, page->inputs());
    }

    // Each order above the second adds a resistor and a capacitor, giving 3, 5 and 7 parts. The
    // second order does not fit the board calculated here, because that one has R3 and C3 as well.
    void eachOrderGivesItsParts_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<double>("crossoverKhz");
        QTest::addColumn<double>("marginDeg");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<bool>("fits"); ///< over the third-order design's board
        QTest::newRow("second") << 2 << 1.0 << 50.0 << QStringList{"C1", "C2", "R2"} << false;
        QTest::newRow("third") << 3 << 2.0 << 45.0 << QStringList{"C1", "C2", "R2", "R3", "C3"}
                               << true;
        QTest::newRow("fourth") << 4 << 1.5 << 40.0
                                << QStringList{"C1", "C2", "R2", "R3", "C3", "R4", "C4"} << true;
    }

    void eachOrderGivesItsParts() {
        QFETCH(int, order);
        QFETCH(double, crossoverKhz);
        QFETCH(double, marginDeg);
        QFETCH(QStringList, parts);
        QFETCH(bool, fits);
        MarginPage* page = calculateAndOpen(kThirdOrder);
        QVERIFY(page);
        chooseOrder(order);
        spin("marginCrossover")->setValue(crossoverKhz);
        spin("marginPhaseMargin")->setValue(marginDeg);
        QVERIFY(page->design());

        const Designed d = designed(kThirdOrder);
        // Three inputs are set from the row and the rest stay at the defaults of MarginInputs. The
        // page has to start from the same defaults for the two to be equal.
        MarginInputs asked;
        asked.crossoverHz = crossoverKhz * 1e3;
        asked.phaseMarginDeg = marginDeg;
        asked.order = order;
        QCOMPARE(page->inputs(), asked);
        const auto expected = analysis::DesignByMargin(asked, GainsOf(d.design));
        // The result holds either a design or something else. This check comes first, because
        // std::get would throw on the latter.
        QVERIFY(std::holds_alternative<analysis::MarginDesign>(expected));
        const FilterParts& exact = std::get<analysis::MarginDesign>(expected).parts;
        QCOMPARE(rowNames("marginParts"), parts);
        QCOMPARE(partNames(exact), parts);
        for (int row = 0; row < parts.size(); ++row) {
            // The row stands for the part of the same index, which the two comparisons of names
            // above have made certain.
            const double value = analysis::PartValue(exact, parts[row].toStdString());
            QCOMPARE(cell("marginParts", row, 0), QuantityText(value, unitOf(parts[row])));
            // No series is chosen: the series column is the design's.
            QCOMPARE(cell("marginParts", row, 1), cell("marginParts", row, 0));
        }
        QCOMPARE(cell("marginFigures", 0, kMargin), QuantityText(asked.crossoverHz, kHz));
        QCOMPARE(cell("marginFigures", 1, kMargin), FixedText(marginDeg, kDegrees));
        compareColumn(kMargin, figuresOf(d, exact));
        // A board of the third order cannot lose R3 and C3.
        QCOMPARE(find<QPushButton>("marginUseAsFitted")->isEnabled(), fits);
        showsOnlyNumbers();
    }

    void showsTheChecksAndTheSpurOfItsDesign() {
        MarginPage* page = calculateAndOpen(kThirdOrder);
        QVERIFY(page);
        chooseOrder(4);
        spin("marginCrossover")->setValue(100);
        spin("marginPhaseMargin")->setValue(50);
        QVERIFY(page->design());
        const Designed d = designed(kThirdOrder);
        analysis::BuiltLoopRequest request;
        request.design = d.design;
        request.phaseFrequencyDetector = d.pfd;
        request.exact = request.fitted = page->design()->parts;
        const auto checks = analysis::AnalyseBuiltLoop(request).checks;
        const QString shown = find<QLabel>("marginChecks")->text();
        QVERIFY(!shown.isEmpty());
        for (const analysis::DesignCheck& check : checks)
            QVERIFY2(shown.contains(QString::fromStdString(check.message)), qPrintable(shown));
        QCOMPARE(shown.count(QLatin1Char('\n')), checks.empty() ? 0 : int(checks.size()));
        const auto spur = analysis::IntegrateNoiseFigures(
                              analysis::NoiseLoopOf(d.design, page->design()->parts), {})
                              .spursDbc[0];
        QCOMPARE(cell("marginFigures", 8, kMargin),
                 spur ? QStringLiteral("%1 dBc").arg(*spur, 0, 'f', 1) : QStringLiteral("none"));
    }

    void steeredByAttenuationAndLockedParts() {
        MarginPage* page = calculateAndOpen(kThirdOrder);
        QVERIFY(page);
        // A tenth of f_PFD/10, leaving the higher poles room to attenuate.
        spin("marginCrossover")->setValue(10);
        spin("marginPhaseMargin")->setValue(50);
        QVERIFY(page->design());
        const Designed d = designed(kThirdOrder);
        const LoopGains gains = GainsOf(d.design);
        const FilterParts before = page->design()->parts;

        // Ticked, the box starts from what the ratios on view give: at the third order, whose
        // one ratio the attenuation sets, the same filter.
        auto* asked = find<QCheckBox>("marginAttenuationAsked");
        asked->setChecked(true);
        QVERIFY(!spin("marginT31")->isEnabled());
        QVERIFY(page->inputs().spurAttenuationDb);
        const double start =
            analysis::MarginSpurAttenuationDb(page->design()->inputs, gains, d.design.RefFreq);
        QCOMPARE(*page->inputs().spurAttenuationDb, start);
        QVERIFY(page->design());
        for (const analysis::NamedPart& part : analysis::NamedParts(before))
            QVERIFY(qAbs(analysis::PartValue(page->design()->parts, part.name) / part.value - 1) <
                    2e-3);

        // An attenuation typed is met by the design's own pole ratios, at the fourth order too.
        chooseOrder(4);
        spin("marginAttenuation")->setValue(start + 6);
        QVERIFY2(page->design(), qPrintable(find<QLabel>("marginStatus")->text()));
        QVERIFY(qAbs(analysis::MarginSpurAttenuationDb(page->design()->inputs, gains,
                                                       d.design.RefFreq) -
                     (start + 6)) < 0.1);

        // A locked part keeps its value; a list the reader refuses says why and changes nothing.
        auto* locked = find<QLineEdit>("marginLockedParts");
        locked->setText(QStringLiteral("R3 = 4k7"));
        QMetaObject::invokeMethod(locked, &QLineEdit::editingFinished);
        QVERIFY2(page->design(), qPrintable(find<QLabel>("marginStatus")->text()));
        QCOMPARE(analysis::PartValue(page->design()->parts, "R3"), 4700.0);
        const MarginInputs kept = page->inputs();
        locked->setText(QStringLiteral("R9=1k"));
        QMetaObject::invokeMethod(locked, &QLineEdit::editingFinished);
        QVERIFY(find<QLabel>("marginStatus")->text().contains(QStringLiteral("R9")));
        QCOMPARE(page->inputs(), kept);

        // Unticked, T31 and T43 are the boxes' again.
        asked->setChecked(false);
        QVERIFY(!page->inputs().spurAttenuationDb);
        QVERIFY(spin("marginT31")->isEnabled());
    }

    // Each row designs an order equal to or above that of the board, so the button can be used:
    // the board's parts all have a counterpart in the new design.
    void useAsFittedParts_data() {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("series"); ///< the Parts page's list's text
        QTest::newRow("third over third, exact") << kThirdOrder << 3 << "Exact";
        QTest::newRow("fourth over third, E12") << kThirdOrder << 4 << "E12";
        QTest::newRow("third over second, E24") << QStringList() << 3 << "E24";
        QTest::newRow("second over second, E6") << QStringList() << 2 << "E6";
    }

    void useAsFittedParts() {
        QFETCH(QStringList, edits);
        QFETCH(int, order);
        QFETCH(QString, series);
        MarginPage* page = calculateAndOpen(edits);
        QVERIFY(page);
        AnalysisWindow* analysis = window()->analysisWindow();
        find<QComboBox>("seriesList")->setCurrentText(series);
        chooseOrder(order);
        QVERIFY(page->design());

        // The parts as fitted: the page's series column.
        FilterParts fitted = page->design()->parts;
        const auto chosen = ParseESeries(series.toStdString());
        for (const analysis::NamedPart& part : analysis::NamedParts(fitted))
            analysis::SetPartValue(fitted, part.name,
                                   chosen ? NearestStandardValue(part.value, *chosen) : part.value);
        const QStringList names = partNames(fitted);
        for (int row = 0; row < names.size(); ++row)
            QCOMPARE(cell("marginParts", row, 1),
                     QuantityText(analysis::PartValue(fitted, names[row].toStdString()),
                                  unitOf(names[row])));

        QSignalSpy edited(analysis, &AnalysisWindow::inputsEdited);
        find<QPushButton>("marginUseAsFitted")->click();
        QCOMPARE(edited.count(), 1);
        // The window's caption names the filter analysed now, and the design it was fitted over.
        const QString orders[] = {"Second-order", "Third-order", "Fourth-order"};
        const int designedOrder = edits.isEmpty() ? 2 : 3;
        QString caption = orders[order - 2] + " filter (" + names.join(", ") + ")";
        if (order != designedOrder)
            caption += " fitted over the " + orders[designedOrder - 2].toLower() + " design";
        QVERIFY2(textOf("analysisStatus").startsWith(caption + ", detector "),
                 qPrintable(textOf("analysisStatus")));
        QCOMPARE(analysis->CurrentInputs().fit.size(), std::size_t(names.size()));
        QCOMPARE(analysis->analysis()->fitted, fitted);
        QCOMPARE(rowNames("partsTable"), names);
        for (int row = 0; row < names.size(); ++row)
            QCOMPARE(cell("partsTable", row, kFittedColumn),
                     QuantityText(analysis::PartValue(fitted, names[row].toStdString()),
                                  unitOf(names[row])));
        // The Parts page's figures are those of the loop with these parts.
        const analysis::LoopFigures expected = figuresOf(designed(edits), fitted);
        QVERIFY(expected.frequency);
        QCOMPARE(cell("figuresTable", 0, kFittedColumn),
                 QuantityText(expected.frequency->crossoverHz, kHz));
        QCOMPARE(cell("figuresTable", 1, kFittedColumn),
                 FixedText(expected.frequency->phaseMarginDeg, kDegrees));
        if (!chosen)
            QCOMPARE(cell("figuresTable", 0, kFittedColumn), cell("marginFigures", 0, kMargin));
        QCOMPARE(textOf("marginFitNote"),
                 QStringLiteral("These are the fitted parts now: every page analyses them."));

        // The next Calculate puts the design's own parts back.
        CLICK("Command1");
        QVERIFY(analysis->CurrentInputs().fit.empty());
        QCOMPARE(analysis->analysis()->fitted, analysis->analysis()->series);
    }

    // Each row spoils one thing. The first keeps the usual gamma of 1.024 and asks for too much
    // margin at the fourth order; the second keeps order 3 and 45 degrees, which can be designed,
    // and sets gamma to 0.
    void refusesImpossibleInputs_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<double>("marginDeg");
        QTest::addColumn<double>("gamma");
        QTest::newRow("89 degrees at the fourth order") << 4 << 89.0 << 1.024;
        QTest::newRow("gamma 0") << 3 << 45.0 << 0.0;
    }

    void refusesImpossibleInputs() {
        QFETCH(int, order);
        QFETCH(double, marginDeg);
        QFETCH(double, gamma);
        MarginPage* page = calculateAndOpen(kThirdOrder);
        QVERIFY(page && page->design());
        // Read before the inputs are spoiled, to show later that the window's own column does not
        // depend on them.
        const QString mainDesign = cell("marginFigures", 0, kWindow);
        chooseOrder(order);
        spin("marginPhaseMargin")->setValue(marginDeg);
        spin("marginGamma")->setValue(gamma);

        // Asks the core about the inputs as the page holds them, after the boxes' rounding, so the
        // message expected below is for exactly the same values.
        const auto problem =
            analysis::MarginProblem(page->inputs(), GainsOf(designed(kThirdOrder).design));
        QVERIFY(problem);
        QVERIFY(!page->design());
        QCOMPARE(textOf("marginStatus"), QString::fromStdString(*problem));
        QCOMPARE(find<QTableWidget>("marginParts")->rowCount(), 0);
        // The page's own column is emptied row by row, while the window's column beside it keeps
        // the design's figures.
        for (int row = 0; row < find<QTableWidget>("marginFigures")->rowCount(); ++row)
            QCOMPARE(cell("marginFigures", row, kMargin), kNoValue);
        QCOMPARE(cell("marginFigures", 0, kWindow), mainDesign);
        QVERIFY(!find<QPushButton>("marginUseAsFitted")->isEnabled());
        showsOnlyNumbers();

        // Back to what can be designed: the design and the button come back.
        spin("marginPhaseMargin")->setValue(45);
        spin("marginGamma")->setValue(1.024);
        // The order is not set back: 45 degrees can be designed at the fourth order as well, so
        // the first row recovers too.
        QVERIFY(page->design());
        QVERIFY(find<QPushButton>("marginUseAsFitted")->isEnabled());
        QCOMPARE(cell("marginFigures", 1, kMargin), FixedText(45.0, kDegrees));
    }

    void windowKeepsTheInputs() {
        MarginPage* page = calculateAndOpen(kThirdOrder);
        QVERIFY(page);
        AnalysisWindow* analysis = window()->analysisWindow();
        QSignalSpy edited(analysis, &AnalysisWindow::inputsEdited);
        analysis::AnalysisInputs inputs = analysis->CurrentInputs();
        // Finer than the boxes show: the inputs keep the file's values all the same.
        inputs.margin = MarginInputs{1234.56789, 52.25, 1.13579, 0.45678, 0.321, 4, {}, {}};
        analysis->SetInputs(inputs);
        QCOMPARE(edited.count(), 0);
        QCOMPARE(analysis->CurrentInputs().margin, inputs.margin);
        QCOMPARE(page->inputs(), *inputs.margin);
        QCOMPARE(spin("marginCrossover")->value(), 1.2346);
        QCOMPARE(spin("marginPhaseMargin")->value(), 52.3);
        QCOMPARE(spin("marginGamma")->value(), 1.136);
        QCOMPARE(find<QComboBox>("marginOrder")->currentIndex(), 2);
        QCOMPARE(rowNames("marginParts").size(), 7);
        // Edited, one input changes and the others keep their values.
        spin("marginT43")->setValue(0.5);
        QCOMPARE(edited.count(), 1);
        MarginInputs expected = *inputs.margin;
        expected.t43 = 0.5;
        QCOMPARE(analysis->CurrentInputs().margin, expected);

        // Inputs without the page's: it follows the design again.
        inputs.margin.reset();
        analysis->SetInputs(inputs);
        QVERIFY(!analysis->CurrentInputs().margin);
        QCOMPARE(page->inputs().order, 3);
        QCOMPARE(page->inputs().phaseMarginDeg, 45.0);
        QVERIFY(qAbs(page->inputs().crossoverHz - analysis->analysis()->formula.crossoverHz) <=
                0.05);
    }
};

} // namespace

} // namespace marrowick::testing

int main(int argc, char** argv) {
    // Has to exist before the test object, since the fixture's widgets need it.
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Fixes the decimal point, so a box's text such as that of the crossover can be compared with
    // one made by QString::number, which does not follow the locale.
    QLocale::setDefault(QLocale::c());
    marrowick::testing::MarginPageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_margin_page.moc"
