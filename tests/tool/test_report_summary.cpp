// The report's first page: the summary of what was asked against what the built loop does, with
// its verdicts against the limits; the filter's schematic with every part of each order; and the
// page as the PDF's text reads back, without the window's box names anywhere in the report.
#include "document/quantity_text.h"
#include "recorded_pages.h"
#include "report/filter_schematic.h"
#include "report/report_pdf.h"
#include "report/summary_rows.h"
#include "tool_run.h"

#include <QFont>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace marrowick::testing {

namespace {

using report::Verdict;

// Gives the first match, or null where there is none. The pointer is into `rows`, so it holds only
// while that vector lives and is not changed.
const report::SummaryRow* rowNamed(const std::vector<report::SummaryRow>& rows,
                                   const QString& quantity) {
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const report::SummaryRow& row) {
        return row.quantity == quantity;
    });
    return found == rows.end() ? nullptr : &*found;
}

/// The PDF's text of page `page` (all for 0), its white space run together.
QString pdfText(const QByteArray& pdf, int page) {
    // Each failure, from a missing tool to a timeout, comes back as an empty string, so a caller
    // that wants to tell a missing tool from missing text has to look for the tool itself first.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return {};
    // Declared before the file so that it is destroyed after it: the file is closed by the time
    // the folder is removed.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("r.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    // The bytes must be on disk before the other process opens the file.
    file.close();
    QStringList arguments{"-raw", "-enc", "UTF-8"};
    // First and last page are set to the same number to get a single page; with 0 both options are
    // left out and pdftotext reads the whole document.
    if (page > 0)
        arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
    QProcess process;
    process.start(pdftotext, arguments << file.fileName() << "-");
    if (!process.waitForFinished(60000))
        return {};
    // With line breaks and runs of blanks turned into single spaces, the cells of a table row can
    // be searched for as one string.
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

// Values are in farads and ohms, and all seven are filled in whatever the order. Only the two
// flags say which parts belong to the filter, so for order 2 a schematic that ignored them would
// show R3 to C4 and be caught.
FilterParts partsOfOrder(int order) {
    FilterParts parts;
    parts.c1 = 1.234e-9;
    parts.c2 = 22.5e-9;
    parts.r2 = 4.7e3;
    // A fourth-order filter sets this flag as well as the next one, since it holds the third-order
    // parts too.
    parts.thirdOrder = order >= 3;
    parts.r3 = 12.3e3;
    parts.c3 = 330e-12;
    parts.fourthOrder = order == 4;
    parts.r4 = 56.1e3;
    parts.c4 = 47e-12;
    return parts;
}

// The tests climb from the parts to the whole: the summary rows alone, with figures and limits set
// by hand, then the schematic on a recording device, and last the first page of a real PDF read
// back as text.
class ReportSummaryTest : public QObject {
    Q_OBJECT

private slots:
    void marginAgainstItsThreshold_data() {
        QTest::addColumn<std::optional<double>>("margin");
        QTest::addColumn<std::optional<double>>("threshold");
        // The verdict travels as an int, which Qt Test can store and print when a comparison
        // fails.
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("limit");
        QTest::newRow("above") << std::optional(45.2) << std::optional(30.0) << int(Verdict::Pass)
                               << QStringLiteral("\u2265 30.0 \u00b0");
        // A "least" limit includes its own value: 30.0 against 30.0 passes, while 29.9 in the next
        // row fails.
        QTest::newRow("on it") << std::optional(30.0) << std::optional(30.0) << int(Verdict::Pass)
                               << QStringLiteral("\u2265 30.0 \u00b0");
        QTest::newRow("below") << std::optional(29.9) << std::optional(30.0) << int(Verdict::Fail)
                               << QStringLiteral("\u2265 30.0 \u00b0");
        // A missing margin under a limit is a failure, not an absent verdict: a loop without a
        // crossover cannot be shown to meet the limit.
        QTest::newRow("no crossover") << std::optional<double>() << std::optional(30.0)
                                      << int(Verdict::Fail) << QStringLiteral("\u2265 30.0 \u00b0");
        // Without a threshold there is nothing to judge, so the verdict is None and the limit cell
        // is empty, even though the margin is known.
        QTest::newRow("no limit") << std::optional(12.0) << std::optional<double>()
                                  << int(Verdict::None) << QString();
    }

    void marginAgainstItsThreshold() {
        QFETCH(std::optional<double>, margin);
        QFETCH(std::optional<double>, threshold);
        QFETCH(int, verdict);
        QFETCH(QString, limit);
        // Only the margin and its threshold are set, so the row looked at depends on nothing else.
        report::SummaryFigures figures;
        figures.phaseMarginDeg = margin;
        report::SummaryLimits limits;
        limits.leastPhaseMarginDeg = threshold;
        const auto rows = report::SummaryRows(figures, limits);
        const report::SummaryRow* row = rowNamed(rows, QStringLiteral("Phase margin"));
        QVERIFY(row);
        QCOMPARE(int(row->verdict), verdict);
        QCOMPARE(row->limit, limit);
        // The built cell shows the margin as text, or the no-value mark in the "no crossover"
        // case.
        QCOMPARE(row->built, margin ? DegreesText(margin) : kNoValue);
    }

    // A "most" limit passes at and below it: the crossover against a tenth of the reference.
    void upperLimitsPassBelowThem_data() {
        QTest::addColumn<double>("crossover");
        QTest::addColumn<int>("verdict");
        // The two values lie 10 Hz to either side of the 10 kHz limit set in the test, so a
        // comparison turned the wrong way fails both rows.
        QTest::newRow("below") << 9.99e3 << int(Verdict::Pass);
        QTest::newRow("above") << 10.01e3 << int(Verdict::Fail);
    }

    void upperLimitsPassBelowThem() {
        QFETCH(double, crossover);
        QFETCH(int, verdict);
        report::SummaryFigures figures;
        figures.crossoverHz = crossover;
        figures.lockTimeS = 1e-3; // no limit on it: no verdict
        report::SummaryLimits limits;
        limits.mostCrossoverHz = 10e3;
        const auto rows = report::SummaryRows(figures, limits);
        QCOMPARE(int(rowNamed(rows, QStringLiteral("Crossover"))->verdict), verdict);
        // The limit's text is the same for both data rows: it states the limit and does not depend
        // on the verdict.
        QCOMPARE(rowNamed(rows, QStringLiteral("Crossover"))->limit,
                 QStringLiteral("\u2264 10 kHz"));
        QCOMPARE(int(rowNamed(rows, QStringLiteral("Lock time"))->verdict), int(Verdict::None));
    }

    void schematicDrawsEveryPart_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("second") << 2 << QStringList{"C1 1.234 nF", "R2 4.7 k\u03a9", "C2 22.5 nF"};
        QTest::newRow("third") << 3
                               << QStringList{"C1 1.234 nF", "R2 4.7 k\u03a9", "C2 22.5 nF",
                                              "R3 12.3 k\u03a9", "C3 330 pF"};
        QTest::newRow("fourth") << 4 << QStringList{"C1 1.234 nF", "R2 4.7 k\u03a9",
                                                    "C2 22.5 nF",  "R3 12.3 k\u03a9",
                                                    "C3 330 pF",   "R4 56.1 k\u03a9",
                                                    "C4 47 pF"};
    }

    void schematicDrawsEveryPart() {
        QFETCH(int, order);
        QFETCH(QStringList, labels);
        RecordedPages page;
        // The area starts away from the origin, so a drawing that ignored its offset would fall
        // outside and fail the bounds check below. Its height is the one the schematic itself asks
        // for at this width.
        const QRectF area(100, 200, 1800, report::FilterSchematicHeight(1800));
        {
            // The inner scope ends the painter before the recording is read and before the device
            // it paints on goes away.
            QPainter painter(&page);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPointSizeF(8.5);
            report::DrawFilterSchematic(painter, area, partsOfOrder(order), font);
        }
        // Each designator is drawn, its value straight after it; no other part is.
        // A text the engine hands over in runs ("4.7 k", "\u03a9") is put together again.
        QStringList texts;
        // Bounds of the latest run of text, not of the text joined so far, so a third run is
        // measured against the end of the second.
        QRectF last;
        for (const Drawn& d : page.engine.drawn) {
            if (!d.isText)
                continue;
            // Joined when the tops differ by less than 1 and the gap is under 2: after a run that
            // ends at 300, one that starts at 301 continues it, and one that starts at 320 is a
            // text of its own.
            if (!texts.isEmpty() && std::abs(d.bounds.top() - last.top()) < 1 &&
                std::abs(d.bounds.left() - last.right()) < 2)
                texts.back() += d.text;
            else
                texts << d.text;
            last = d.bounds;
        }
        QStringList pairs;
        // Pairs each text with the one drawn next. "C1", "1.234 nF", "R2" gives "C1 1.234 nF" and
        // also "1.234 nF R2"; such odd pairs do no harm, as only the expected labels are looked
        // up.
        for (qsizetype i = 0; i + 1 < texts.size(); ++i)
            pairs << texts[i] + ' ' + texts[i + 1];
        for (const QString& label : labels)
            QVERIFY2(pairs.contains(label), qPrintable(label + " in " + texts.join(" | ")));
        const QStringList designators{"C1", "R2", "C2", "R3", "C3", "R4", "C4"};
        // The lookup above shows that the expected parts are there; this count rules out extra
        // ones. For order 2 it must be 3, so a stray R3 or a second C1 makes it 4 and fails.
        QCOMPARE(std::count_if(texts.begin(), texts.end(),
                               [&](const QString& t) { return designators.contains(t); }),
                 labels.size());
        QVERIFY(texts.contains(QStringLiteral("Charge pump")));
        QVERIFY(texts.contains(QStringLiteral("VCO")));
        // Drawn within its area: an ordinary block of the page flow.
        for (const Drawn& d : page.engine.drawn)
            QVERIFY2(area.adjusted(-1, -1, 1, 1).contains(d.bounds.topLeft()) &&
                         area.adjusted(-1, -1, 1, 1).contains(d.bounds.bottomRight()),
                     qPrintable(QStringLiteral("\"%1\" at %2, %3")
                                    .arg(d.text)
                                    .arg(d.bounds.left())
                                    .arg(d.bounds.top())));
        // Lines and paths besides the labels: the symbols and the wires.
        const auto strokes = std::count_if(page.engine.drawn.begin(), page.engine.drawn.end(),
                                           [](const Drawn& d) { return !d.isText; });
        // A floor that grows with the order, 12 strokes for the second and 24 for the fourth, not
        // an exact count, so the symbols can be redrawn without touching the test.
        QVERIFY(strokes >= qsizetype(6) * order);
    }

    void firstPageReadsAsASummary_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("onFirstPage");
        QTest::newRow("third order, lock time")
            << QStringList{"--order", "3", "--lock-time-ms", "0.13762"}
            << QStringList{"Summary: asked and built",
                           // The lock time given is the limit where none is asked: the
                           // built loop, slower than the formulas', misses it.
                           "Lock time 137.6 \u00b5s \u2264 137.6 \u00b5s 177.9 \u00b5s FAIL",
                           "Phase margin \u2014 \u2265 30.0 \u00b0", "Loop filter as fitted",
                           "Charge pump", "R3", "C3", "Parts list",
                           "Part Exact Series (none) Fitted Tolerance"};
        QTest::newRow("third order, the engineer's requirements")
            << QStringList{"--order",
                           "3",
                           "--lock-time-ms",
                           "0.13762",
                           "--require-lock-time-ms",
                           "0.2",
                           "--require-spur-dbc",
                           "-110",
                           "--require-jitter-fs",
                           "800"}
            << QStringList{"Lock time 137.6 \u00b5s \u2264 200 \u00b5s 177.9 \u00b5s pass",
                           "Reference spur \u2014 \u2264 -110.0 dBc",
                           "RMS jitter \u2014 \u2264 800 fs", "FAIL"};
        // The threshold of 89 degrees is there to bring out a FAIL, and the parts list must name
        // the E12 series where the first case shows "(none)".
        QTest::newRow("second order, E12, a margin asked past the loop's")
            << QStringList{"--bandwidth-khz",        "20", "--round", "E12",
                           "--margin-threshold-deg", "89"}
            << QStringList{"Summary: asked and built",
                           "-3 dB bandwidth 20 kHz",
                           "\u2265 89.0 \u00b0",
                           "FAIL",
                           "Parts list",
                           "Series E12"};
    }

    void firstPageReadsAsASummary() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, onFirstPage);
        QString error;
        const auto read = ReportOfArguments(arguments, error);
        // Both halves are needed: the arguments may be refused, and the parts loop below reads the
        // analysis.
        QVERIFY2(read && read->analysis, qPrintable(error));
        const auto pdf = report::ReportPdf(
            *read, {report::ReportPage::A4, QStringLiteral("d"), QDateTime::currentDateTime()},
            error);
        QVERIFY2(pdf, qPrintable(error));
        // Building the PDF has been checked by now. Without this skip a missing tool would give
        // empty text, and the page would seem to lack everything expected of it.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is missing (Debian's poppler-utils)");
        const QString first = pdfText(*pdf, 1);
        for (const QString& expected : onFirstPage)
            QVERIFY2(first.contains(expected), qPrintable(expected + "\n in: " + first));
        // Every fitted part with its value, in the schematic and in the parts list.
        for (const analysis::PartRow& part : read->analysis->parts) {
            // Uses QuantityText with the unit of the part's kind, farads for a capacitor and ohms
            // otherwise, so that the search string is worded like the printed value.
            const QString value = QuantityText(
                part.fitted, part.capacitor ? QStringLiteral("F") : QStringLiteral("\u03a9"));
            const QString label = QString::fromStdString(part.name) + ' ' + value;
            // The value has to occur twice, once for the schematic and once for the parts list,
            // and at least once straight after the part's name, as in "C1 1.234 nF".
            QVERIFY2(first.count(value) >= 2 && first.contains(label),
                     qPrintable(label + "\n in: " + first));
        }
        // Page 0 asks for the whole report. It must be longer than its first page, which shows
        // that the check for box names below covers later pages too.
        const QString all = pdfText(*pdf, 0);
        QVERIFY(all.size() > first.size());
        QVERIFY2(!all.contains(QStringLiteral("[Text")), qPrintable(all));
    }
};

} // namespace

// Hands ownership of the test object to the caller; the class itself cannot be named outside this
// source.
std::unique_ptr<QObject> MakeToolReportSummaryTest() {
    return std::make_unique<ReportSummaryTest>();
}

} // namespace marrowick::testing

#include "test_report_summary.moc"
