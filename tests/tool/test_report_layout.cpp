// The report's pages as they are drawn, recorded by a paint device of the PDF's page: whatever a
// design's name holds (hundreds of lines, one word wider than the page, directional controls),
// everything is drawn on the page and above its footer, every line of the name is there, and
// no directional control reaches the page or the PDF's text.
#include "document/bidi_controls.h"
#include "report/report_pdf.h"
#include "tool_run.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextItem>

#include <algorithm>
#include <climits>
#include <vector>

namespace marrowick::testing {

namespace {

/// One thing drawn: its page, its bounds on the page and, for a text, its characters.
struct Drawn {
    int page = 0;
    QRectF bounds;
    QString text;
    bool isText = false;
};

/// Records what a painter draws, page by page, as bounds.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice* /*device*/) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& /*state*/) override {}
    Type type() const override { return QPaintEngine::User; }

    using QPaintEngine::drawImage;
    using QPaintEngine::drawLines;
    using QPaintEngine::drawPolygon;
    using QPaintEngine::drawRects;
    void drawPixmap(const QRectF& target, const QPixmap& /*pixmap*/,
                    const QRectF& /*source*/) override {
        add(target);
    }
    void drawImage(const QRectF& target, const QImage& /*image*/, const QRectF& /*source*/,
                   Qt::ImageConversionFlags /*flags*/) override {
        add(target);
    }
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i)
            add(rects[i]);
    }
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i)
            add(QRectF(lines[i].p1(), lines[i].p2()).normalized());
    }
    void drawPath(const QPainterPath& path) override { add(path.boundingRect()); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode /*mode*/) override {
        add(QPolygonF(QList<QPointF>(points, points + count)).boundingRect());
    }
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        add(QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent()),
            item.text());
    }

    int page = 0;
    std::vector<Drawn> drawn;

private:
    void add(const QRectF& bounds, const QString& text = {}, bool isText = false) {
        drawn.push_back({page, painter()->combinedTransform().mapRect(bounds), text,
                         isText || !text.isEmpty()});
    }
};

/// An A4 page inside the report's 15 mm margins, at the PDF writer's 300 dots per inch.
class RecordedPages : public QPaintDevice {
public:
    static constexpr int kWidth = 2126, kHeight = 3154, kDpi = 300;
    QPaintEngine* paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return kWidth;
        case PdmHeight:
            return kHeight;
        case PdmWidthMM:
            return 180;
        case PdmHeightMM:
            return 267;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return kDpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }
    mutable RecordingEngine engine;
};

bool isFooter(const Drawn& drawn) {
    return drawn.text.startsWith(QLatin1String("Page "));
}

QString manyLines(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("line");
    return lines.join('\n');
}

class ReportLayoutTest : public QObject {
    Q_OBJECT

private slots:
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
        QTest::newRow("a word wider than the page") << QString(6000, u'W') << -1;
        QTest::newRow("a row of 3000 words")
            << QStringList(3000, QStringLiteral("word")).join(' ') << -1;
    }

    void everythingIsAboveTheFooter() {
        QFETCH(QString, name);
        QFETCH(int, lines);
        document::DesignReport report = m_report;
        report.input.name = name;
        RecordedPages pages;
        QVERIFY(report::DrawReport(pages, [&pages] { return ++pages.engine.page, true; }, report,
                                   {report::ReportPage::A4, name, QDateTime::currentDateTime()}));
        const std::vector<Drawn>& drawn = pages.engine.drawn;
        const int pageCount = pages.engine.page + 1;
        for (int page = 0; page < pageCount; ++page) {
            const auto footer = std::find_if(drawn.begin(), drawn.end(), [&](const Drawn& d) {
                return d.page == page && isFooter(d);
            });
            QVERIFY(footer != drawn.end());
            QCOMPARE(footer->text, QStringLiteral("Page %1 of %2").arg(page + 1).arg(pageCount));
            for (const Drawn& d : drawn) {
                if (d.page != page || isFooter(d))
                    continue;
                const QRectF& b = d.bounds;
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
        bool named = false;
        for (const Drawn& d : pages.engine.drawn) {
            QVERIFY2(std::none_of(d.text.begin(), d.text.end(), document::IsBidiControl),
                     qPrintable(d.text));
            named = named || d.text == QLatin1String("abcdefghi");
        }
        QVERIFY(named);

        // The PDF's text reads in the order the name was typed.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is missing (Debian's poppler-utils)");
        QString error;
        const auto pdf = report::ReportPdf(report, options, error);
        QVERIFY2(pdf, qPrintable(error));
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("r.pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(*pdf) == pdf->size());
        file.close();
        QProcess process;
        process.start(pdftotext, {"-raw", "-enc", "UTF-8", file.fileName(), "-"});
        QVERIFY(process.waitForFinished(60000));
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("Design report: abcdefghi")),
                 qPrintable(text.left(300)));
        QVERIFY2(text.contains(QStringLiteral("Design name abcdefghi")),
                 qPrintable(text.left(300)));
    }

private:
    document::DesignReport m_report;
};

} // namespace

std::unique_ptr<QObject> MakeToolReportLayoutTest() {
    return std::make_unique<ReportLayoutTest>();
}

} // namespace marrowick::testing

#include "test_report_layout.moc"
