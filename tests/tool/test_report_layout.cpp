// The report's pages as they are drawn, recorded by a paint device of the PDF's page: whatever a
// design's name holds (hundreds of lines, one word wider than the page, directional controls),
// everything is drawn on the page and above its footer, every line of the name is there, and
// no directional control reaches the page or the PDF's text.
#include "document/bidi_controls.h"
#include "recorded_pages.h"
#include "report/report_pdf.h"
#include "tool_run.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

namespace marrowick::testing {

namespace {

// Goes by the prefix alone, so a design name that began with "Page " would be taken for a footer;
// no name in the cases here does.
bool isFooter(const Drawn& drawn) {
    return drawn.text.startsWith(QLatin1String("Page "));
}

// The break goes only between lines: a count of 3 gives "line\nline\nline" with no break at the
// end, and 0 gives an empty string.
QString manyLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("line");
    return lines.join('\n');
}

// Both tests work on copies of one analysed report and change only its name, so the drawing is
// what varies between them.
class ReportLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the tests and skips them if it fails, so they can rely on a
    // report that holds an analysis.
    void initTestCase() {
        QString error;
        auto read = ReportOfArguments({"--lock-time-ms", "0.13762"}, error);
        QVERIFY2(read && read->analysis, qPrintable(error));
        m_report = std::move(*read);
    }

    void everythingIsAboveTheFooter_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("lines"); // the drawn lines ending in "line" the name gives, or -1
        QTest::newRow("an ordinary name") << "narrow" << -1;
        QTest::newRow("a name of 400 lines") << manyLines(400) << 800; // its row and the title
        // There is no space to break at, so wrapping by words alone would run off the right edge;
        // the text has to be broken inside the word.
        QTest::newRow("a word wider than the page") << QString(6000, u'W') << -1;
        // The opposite case: 14,999 characters with a place to break after every word, so the
        // width is easy to keep and the height is what is tried.
        QTest::newRow("a row of 3000 words")
            << QStringList(3000, QStringLiteral("word")).join(' ') << -1;
    }

    void everythingIsAboveTheFooter() {
        QFETCH(QString, name);
        QFETCH(int, lines);
        // A copy, so that the name set for one data row does not carry over to the next row or to
        // the other test.
        document::DesignReport report = m_report;
        report.input.name = name;
        RecordedPages pages;
        // The callback stands in for the PDF's page turn: it moves the recorder to the next page
        // index, and the comma operator makes it return true, the sign that the turn worked.
        QVERIFY(report::DrawReport(pages, [&pages] { return ++pages.engine.page, true; }, report,
                                   {report::ReportPage::A4, name, QDateTime::currentDateTime()}));
        const std::vector<Drawn>& drawn = pages.engine.drawn;
        // The recorder counts pages from 0, so after two page turns the index is 2 and the count
        // is 3.
        const int pageCount = pages.engine.page + 1;
        for (int page = 0; page < pageCount; ++page) {
            // The footer is looked up before anything else on the page because its top edge is the
            // lower bound for the rest; a page without one fails here, before the iterator is
            // used.
            const auto footer = std::find_if(drawn.begin(), drawn.end(), [&](const Drawn& d) {
                return d.page == page && isFooter(d);
            });
            QVERIFY(footer != drawn.end());
            QCOMPARE(footer->text, QStringLiteral("Page %1 of %2").arg(page + 1).arg(pageCount));
            for (const Drawn& d : drawn) {
                // The footer is left out of its own check, since its bottom edge lies below its
                // top edge and would always fail.
                if (d.page != page || isFooter(d))
                    continue;
                const QRectF& b = d.bounds;
                // Slack for rounded bounds on all four sides: an item that ends 0.4 past the page
                // width passes, one that ends 0.6 past it fails.
                constexpr double kRounding = 0.5;
                QVERIFY2(b.left() >= -kRounding && b.top() >= -kRounding &&
                             b.right() <= RecordedPages::kWidth + kRounding &&
                             b.bottom() <= footer->bounds.top() + kRounding,
                         qPrintable(QStringLiteral("\"%1\" at %2, %3, %4 x %5 on page %6")
                                        .arg(d.text.left(40))
                                        .arg(d.bounds.left())
                                        .arg(d.bounds.top())
                                        .arg(d.bounds.width())
                                        .arg(d.bounds.height())
                                        .arg(page + 1)));
            }
        }
        // Matches the end of the text, not the whole, so a line drawn with a lead-in before it
        // still counts. Rows that give -1 skip the count.
        if (lines >= 0)
            QCOMPARE(std::count_if(
                         drawn.begin(), drawn.end(),
                         [](const Drawn& d) { return d.text.endsWith(QLatin1String("line")); }),
                     lines);
    }

    void directionalControlsAreTakenOut() {
        const QString name = QStringLiteral("abc\u202edef\u2066ghi\u2069\u200f");
        document::DesignReport report = m_report;
        report.input.name = name;
        const report::ReportOptions options{report::ReportPage::A4, name,
                                            QDateTime::currentDateTime()};
        RecordedPages pages;
        QVERIFY(report::DrawReport(
            pages, [&pages] { return ++pages.engine.page, true; }, report, options));
        // Keeps the loop from passing on nothing: if the whole name were dropped, no text would
        // hold a control either, so one text must equal the cleaned name exactly.
        bool named = false;
        for (const Drawn& d : pages.engine.drawn) {
            QVERIFY2(std::none_of(d.text.begin(), d.text.end(), document::IsBidiControl),
                     qPrintable(d.text));
            named = named || d.text == QLatin1String("abcdefghi");
        }
        QVERIFY(named);

        // The PDF's text reads in the order the name was typed.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // The skip comes only now, so the checks on the recorded drawing have run even where the
        // tool is not installed.
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is missing (Debian's poppler-utils)");
        QString error;
        const auto pdf = report::ReportPdf(report, options, error);
        QVERIFY2(pdf, qPrintable(error));
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("r.pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(*pdf) == pdf->size());
        // Closing flushes the buffered bytes; pdftotext is another process and would otherwise
        // read a file cut short.
        file.close();
        QProcess process;
        process.start(pdftotext, {"-raw", "-enc", "UTF-8", file.fileName(), "-"});
        QVERIFY(process.waitForFinished(60000));
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        // The name is looked for in both places it is printed, here in the title and below in its
        // table row.
        QVERIFY2(text.contains(QStringLiteral("Design report: abcdefghi")),
                 qPrintable(text.left(300)));
        QVERIFY2(text.contains(QStringLiteral("Design name abcdefghi")),
                 qPrintable(text.left(300)));
    }

private:
    // Filled once by initTestCase and then only copied.
    document::DesignReport m_report;
};

} // namespace

// The class is in an unnamed namespace, so this factory is the way for other sources to get at the
// test.
std::unique_ptr<QObject> MakeToolReportLayoutTest() {
    return std::make_unique<ReportLayoutTest>();
}

} // namespace marrowick::testing

#include "test_report_layout.moc"
