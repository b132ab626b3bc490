// The design report: the tool's --report writes a PDF that holds every result row as it shows them,
// its plots and its page numbers, on the page asked for, or refuses and leaves the file alone.
#include "analysis/phase_sweep.h"
#include "document/result_rows.h"
#include "report/report_pdf.h"
#include "report/report_rows.h"
#include "tool_run.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <zlib.h>

namespace marrowick::testing {

namespace {

using document::ResultRow;

/// The design the tool's arguments describe, worked through in this process as the tool does.
document::DesignReport reportOf(const QStringList& arguments) {
    QString error;
    auto report = ReportOfArguments(arguments, error);
    if (!report)
        qWarning("%s", qPrintable(error));
    return report ? std::move(*report) : document::DesignReport();
}

/// A poppler tool's standard output; empty, with a failed check, where it does not run.
QByteArray poppler(const QString& tool, const QStringList& arguments) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
        qWarning("%s is missing (Debian's poppler-utils)", qPrintable(tool));
        return {};
    }
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

/// The text of the PDF's page `page` (all pages for 0), in the order it was drawn, its white
/// space run together.
QString pdfText(const QString& pdf, int page = 0) {
    QStringList arguments{"-raw", "-enc", "UTF-8"};
    if (page > 0)
        arguments << "-f" << QString::number(page) << "-l" << QString::number(page);
    return QString::fromUtf8(poppler("pdftotext", arguments << pdf << "-")).simplified();
}

/// The lines of text on the PDF's page `page` as laid out, trimmed, the empty ones left out.
QStringList pdfLines(const QString& pdf, int page) {
    const QString text = QString::fromUtf8(
        poppler("pdftotext", {"-layout", "-enc", "UTF-8", "-f", QString::number(page), "-l",
                              QString::number(page), pdf, "-"}));
    QStringList lines;
    for (const QString& line : text.split(u'\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines;
}

/// The pages pdfinfo counts, and its page size line ("612 x 792 pts (letter)").
struct PdfInfo {
    int pages = 0;
    QString pageSize;
};

PdfInfo pdfInfo(const QString& pdf) {
    const QString info = QString::fromUtf8(poppler("pdfinfo", {pdf}));
    PdfInfo read;
    const auto field = [&](const char* name) {
        const QRegularExpression line(QStringLiteral("^%1:\\s+(.*)$").arg(QLatin1String(name)),
                                      QRegularExpression::MultilineOption);
        return line.match(info).captured(1).trimmed();
    };
    read.pages = field("Pages").toInt();
    read.pageSize = field("Page size");
    return read;
}

/// The pages the PDF's images are on, an entry an image (masks left out).
QList<int> imagePages(const QString& pdf) {
    QList<int> pages;
    const QList<QByteArray> lines = poppler("pdfimages", {"-list", pdf}).split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> cells = line.simplified().split(' ');
        bool isPage = false;
        const int page = cells.value(0).toInt(&isPage);
        if (isPage && cells.value(2) == "image")
            pages << page;
    }
    return pages;
}

/// The share of a page's pixels that are not white, the page rendered small.
double inkOnPage(const QString& pdf, int page) {
    const QString stem = pdf + QStringLiteral("-page");
    poppler("pdftoppm", {"-r", "40", "-png", "-singlefile", "-f", QString::number(page), "-l",
                         QString::number(page), pdf, stem});
    const QImage image(stem + QStringLiteral(".png"));
    if (image.isNull())
        return 0;
    qsizetype ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 235)
                ++ink;
    return double(ink) / (double(image.width()) * image.height());
}

bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// `data` deflated in one call by a stream deflateInit_ set up at `level` (as Qt's PDF writer
/// sets up its own), or deflateInit2_ where `direct` (zlib's own settings for that level).
QByteArray deflated(const QByteArray& data, int level, bool direct) {
    z_stream stream{};
    const int setUp = direct ? deflateInit2_(&stream, level, Z_DEFLATED, MAX_WBITS, 8,
                                             Z_DEFAULT_STRATEGY, ZLIB_VERSION, int(sizeof stream))
                             : deflateInit(&stream, level);
    if (setUp != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), '\0');
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): zlib's input is not const
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return status == Z_STREAM_END ? out : QByteArray();
}

class ToolReportTest : public QObject {
    Q_OBJECT

private slots:
    void reportHoldsEveryRow_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("designFile"); // its content; none: the options alone
        QTest::addColumn<QString>("pageName");   // --report-page's; none: the default
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("pageSize");
        QTest::addColumn<int>("charts");
        QTest::newRow("2nd order, A4 by default") << QStringList{"--lock-time-ms", "0.13762"}
                                                  << QString() << QString() << "Untitled design"
                                                  << "(A4)" << 4;
        QTest::newRow("3rd order, E24, simulated, letter")
            << QStringList{"--order", "3",   "--lock-time-ms", "0.13762",
                           "--round", "E24", "--simulate"}
            << QString() << "letter"
            << "Untitled design"
            << "(letter)" << 5;
        QTest::newRow("a design file of one, jk-ff, tolerance run, A4")
            << QStringList{"--monte-carlo", "200"}
            << R"({"name": "narrow", "format-version": 3, "order": 3, "detector": "jk-ff",
                  "bandwidth-khz": 20})"
            << "A4"
            << "loop-a"
            << "(A4)" << 4;
    }

    void reportHoldsEveryRow() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, designFile);
        QFETCH(QString, pageName);
        QFETCH(QString, title);
        QFETCH(QString, pageSize);
        QFETCH(int, charts);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("report.pdf");
        QStringList given = arguments;
        if (!designFile.isEmpty()) {
            const QString path = dir.filePath("loop-a.json");
            QVERIFY(writeFile(path, designFile.toUtf8()));
            given << "--design" << path;
        }
        if (!pageName.isEmpty())
            given << "--report-page" << pageName;
        const ToolRun run = RunDesignTool(given + QStringList{"--report", pdf});
        QCOMPARE(run.status, 0);
        QVERIFY2(!run.out.isEmpty(), "the table is written as well");

        // The same design in this process: every row's quantity and value are in the text, as
        // the report shows them.
        QStringList inProcess = arguments;
        if (!designFile.isEmpty()) {
            const QJsonObject entry = QJsonDocument::fromJson(designFile.toUtf8()).object();
            for (auto it = entry.begin(); it != entry.end(); ++it)
                if (it.key() != "name" && it.key() != "format-version")
                    inProcess << "--" + it.key() << it.value().toVariant().toString();
            // A file that names no generator draws its boards with the earlier one.
            inProcess << "--monte-carlo-generator"
                      << "mt19937_64";
        }
        document::DesignReport report = reportOf(inProcess);
        QVERIFY(report.analysis);
        if (!designFile.isEmpty())
            report.input.name = "narrow";
        // The report's own runs: with the simulation, the sweep over the starting phase too,
        // the core's figures.
        document::CompleteRuns(report);
        QCOMPARE(report.overPhase.has_value(), arguments.contains("--simulate"));
        if (report.overPhase)
            QCOMPARE(report.overPhase->worstS,
                     analysis::SweepStartPhase(
                         analysis::SimulationLoopOf(report.design, report.analysis->fitted),
                         analysis::SimulationOf(report.input.analysis))
                         .worstS);
        const QList<ResultRow> rows = report::ReportRows(document::ResultRows(report));
        QVERIFY(rows.size() > 100);
        const QString text = pdfText(pdf);
        for (const ResultRow& row : rows)
            QVERIFY2(text.contains(row.name.simplified() + ' ' + row.value.simplified()),
                     qPrintable(row.section + " / " + row.name + ": " + row.value));

        // A header with the title and the date, and "Page N of M", on every page.
        const PdfInfo info = pdfInfo(pdf);
        QVERIFY2(info.pageSize.endsWith(pageSize), qPrintable(info.pageSize));
        QVERIFY(info.pages >= 5);
        const QRegularExpression header(
            QStringLiteral("Marrowick design report - %1 - \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d")
                .arg(QRegularExpression::escape(title)));
        for (int page = 1; page <= info.pages; ++page) {
            const QString onPage = pdfText(pdf, page);
            QVERIFY2(header.match(onPage).hasMatch(), qPrintable(onPage.left(200)));
            QVERIFY2(onPage.contains(QStringLiteral("Page %1 of %2").arg(page).arg(info.pages)),
                     qPrintable(onPage.right(200)));
        }

        // The three panes and the charts, after the tables, drawn as vectors: no picture in
        // the file, and ink on the pages of their captions; their labels are outlines, not
        // text, so the captions are the pages' only figure text.
        QVERIFY2(imagePages(pdf).isEmpty(), "the figures hold no image");
        QList<int> figures;
        for (int page = 1; page <= info.pages; ++page) {
            const QString onPage = pdfText(pdf, page);
            while (onPage.contains(QStringLiteral("Figure %1.").arg(figures.size() + 1)))
                figures << page;
        }
        QCOMPARE(figures.size(), 3 + charts);
        QVERIFY(figures.front() > 1);
        QVERIFY(!pdfText(pdf, figures.front() - 1).isEmpty());
        for (const int page : {figures.front(), figures.back()})
            QVERIFY2(inkOnPage(pdf, page) > 0.05, qPrintable(QString::number(page)));
        // Of a figure's page, the text is the header, the headings, the captions and the footer.
        const QRegularExpression pageText(QStringLiteral(
            "^(Marrowick design report - .*|Plots|The loop as built|Figure \\d+\\. .*|"
            "Page \\d+ of \\d+)$"));
        for (const int page : figures)
            for (const QString& line : pdfLines(pdf, page))
                QVERIFY2(pageText.match(line).hasMatch(),
                         qPrintable(QStringLiteral("page %1: %2").arg(page).arg(line)));
    }

    void refusedWithNothingWritten_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("designFile");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("told");
        const QStringList design{"--lock-time-ms", "0.13762"};
        QTest::newRow("an input problem")
            << QStringList{"--lock-time-ms", "0.13762", "--damping", "0"} << QString() << 2
            << "Damping Factor Must Be > 0";
        QTest::newRow("no settling plot at that time scale")
            << QStringList{"--lock-time-ms", "0.13762", "--time-scale-ms", "0"} << QString() << 2
            << "Time Scale Must Be > 0";
        QTest::newRow("a file of two designs")
            << QStringList{} << R"([{"lock-time-ms": 0.13762}, {"bandwidth-khz": 30}])" << 2
            << "--report is the report of one design; the file holds 2";
        QTest::newRow("a page it has not")
            << (design + QStringList{"--report-page", "a5"}) << QString() << 2 << "a4 or letter";
        QTest::newRow("a folder that is not there")
            << design << QString() << 1 << "No such file or directory";
    }

    void refusedWithNothingWritten() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, designFile);
        QFETCH(int, status);
        QFETCH(QString, told);
        QTemporaryDir dir;
        QStringList given = arguments;
        if (!designFile.isEmpty()) {
            const QString path = dir.filePath("designs.json");
            QVERIFY(writeFile(path, designFile.toUtf8()));
            given << "--design" << path;
        }
        // An old report stays as it was; in a missing folder none appears.
        const bool missingFolder = status == 1;
        const QString pdf = missingFolder ? dir.filePath("gone/report.pdf") : dir.filePath("r.pdf");
        if (!missingFolder)
            QVERIFY(writeFile(pdf, "the old report"));
        const QStringList before =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const ToolRun run = RunDesignTool(given + QStringList{"--report", pdf});
        QCOMPARE(run.status, status);
        QVERIFY2(run.err.contains(told.toUtf8()), run.err.constData());
        QVERIFY(run.out.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 before);
        if (!missingFolder)
            QCOMPARE(contentOf(pdf), QByteArray("the old report"));
    }

    // Qt's PDF writer asks zlib for its default level; the report's programs give it level 4,
    // and a caller that names a level keeps it.
    void pdfStreamsDeflatedFaster_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("used");
        QTest::addColumn<int>("notUsed");
        QTest::newRow("the writer's default") << int(Z_DEFAULT_COMPRESSION) << 4 << 6;
        QTest::newRow("a level named") << 9 << 9 << 4;
    }

    void pdfStreamsDeflatedFaster() {
        QFETCH(int, asked);
        QFETCH(int, used);
        QFETCH(int, notUsed);
        QByteArray page;
        for (int i = 0; i < 4000; ++i)
            page += QByteArray::number(1200 + (i * 37) % 97) + ' ' +
                    QByteArray::number(230 + (i * 11) % 29) + " l\n";
        const QByteArray stream = deflated(page, asked, false);
        QVERIFY(!stream.isEmpty());
        QCOMPARE(stream, deflated(page, used, true));
        QVERIFY(stream != deflated(page, notUsed, true));
        QByteArray back(page.size(), '\0');
        uLongf backSize = uLongf(back.size());
        QCOMPARE(uncompress(reinterpret_cast<Bytef*>(back.data()), &backSize,
                            reinterpret_cast<const Bytef*>(stream.constData()),
                            uLong(stream.size())),
                 Z_OK);
        QCOMPARE(back, page);
    }

    void windowsWriteReplacesOnlyOnSuccess() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("report.pdf");
        QVERIFY(writeFile(pdf, "the old report"));
        const report::ReportOptions options{report::ReportPage::A4, "A name",
                                            QDateTime::currentDateTime()};
        QString error;

        const document::DesignReport refused = reportOf({"--lock-time-ms", "0"});
        QVERIFY(!report::WriteReportPdf(refused, options, pdf, error));
        QVERIFY2(error.contains("LockTime Value Can Not Be 0"), qPrintable(error));
        QCOMPARE(contentOf(pdf), QByteArray("the old report"));

        const document::DesignReport report = reportOf({"--lock-time-ms", "0.13762"});
        QVERIFY(!report::WriteReportPdf(report, options, dir.filePath("gone/report.pdf"), error));
        QVERIFY2(error.contains(dir.filePath("gone/report.pdf")), qPrintable(error));

        QVERIFY2(report::WriteReportPdf(report, options, pdf, error), qPrintable(error));
        QVERIFY(contentOf(pdf).startsWith("%PDF-"));
        QVERIFY(pdfText(pdf, 1).contains("Marrowick design report - A name - "));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.pdf"});
    }
};

} // namespace

std::unique_ptr<QObject> MakeToolReportTest() {
    return std::make_unique<ToolReportTest>();
}

} // namespace marrowick::testing

#include "test_report.moc"
