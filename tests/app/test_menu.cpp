// The menu commands through the window: the About panel and its "OK", and printing onto a PDF
// printer and onto one that cannot print.
#include "app/print_image.h"
#include "app_tests.h"
#include "test_colours.h"
#include "tests/support/modal_catcher.h"
#include "tests/support/pdf_pages.h"
#include "tests/support/window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdlib>

namespace marrowick::testing {

namespace {

constexpr int kRenderDpi = 100;

bool closeTo(QColor actual, QColor expected, int tolerance = 16) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

class MenuTest : public WindowFixture {
    Q_OBJECT

    QWidget* aboutPanel() const { return find<QWidget>("Picture27"); }

    /// Clicks a menu-bar command with the mouse, where the bar shows it.
    void clickMenu(const QString& name) {
        QAction* action = find<QAction>(name);
        QVERIFY2(action, qPrintable(missing(name)));
        QMenuBar* bar = window()->menuBar();
        const QRect place = bar->actionGeometry(action);
        QVERIFY(!place.isEmpty());
        QTest::mouseClick(bar, Qt::LeftButton, {}, place.center());
    }

    void design() {
        CLICK("Command8", "Command9", "Command1");
        QVERIFY(find<QWidget>("Command2")->isEnabled());
    }

    /// Prints the window onto a PDF file and reads it back.
    PdfPages printToPdf(QPrinter& printer, const QString& pdf) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        ModalCatcher catcher;
        window()->PrintOn(printer);
        if (!catcher.caught().isEmpty())
            return {0, {}, QStringLiteral("printing onto a PDF file reported a failure")};
        return ReadPdf(pdf, kRenderDpi);
    }

    /// Where a point of the client area lands on the rendered page.
    static QPoint onPage(const QPrinter& printer, QSize client, QPointF point) {
        const QRectF paint = printer.pageLayout().paintRect(QPageLayout::Point);
        const double scale =
            std::min(paint.width() / client.width(), paint.height() / client.height());
        const double left = paint.left() + (paint.width() - client.width() * scale) / 2;
        const double top = paint.top() + (paint.height() - client.height() * scale) / 2;
        const double toPixels = kRenderDpi / 72.0;
        return {static_cast<int>((left + point.x() * scale) * toPixels),
                static_cast<int>((top + point.y() * scale) * toPixels)};
    }

private slots:
    void aboutAndOkAsOftenAsWanted() {
        QVERIFY(!aboutPanel()->isVisible());
        for (int round = 0; round < 3; ++round) {
            clickMenu(QStringLiteral("About"));
            QVERIFY(aboutPanel()->isVisible());
            clickMenu(QStringLiteral("About"));
            QVERIFY2(aboutPanel()->isVisible(), "About on an open panel closed it");
            CLICK("Command7");
            QVERIFY(!aboutPanel()->isVisible());
        }
    }

    void plotsWorkBeneathThePanel() {
        design();
        clickMenu(QStringLiteral("About"));
        CLICK("Command4");
        QVERIFY2(aboutPanel()->isVisible(), "a plot button closed the About panel");
        FIND_CHILD(pane, QWidget, "Picture24");
        QVERIFY(pane->isVisible());
        const QRect beneath = aboutPanel()->geometry().translated(-pane->pos());
        CLICK("Command7");
        const QImage shown = pane->grab().toImage();

        // What the pane shows where the panel was must be the plot, as drawn with no panel.
        CLICK("Command2", "Command4");
        const QImage drawnInTheOpen = pane->grab().toImage();
        QCOMPARE(PartOf(shown, beneath), PartOf(drawnInTheOpen, beneath));
        int plotted = 0;
        const QImage area = PartOf(drawnInTheOpen, beneath);
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                plotted += area.pixelColor(x, y) == kBlue ? 1 : 0;
        QVERIFY2(plotted > 20, "the open-loop gain does not pass beneath the panel");
    }

    void noUsablePrinterReportsEachStep() {
        design();
        clickMenu(QStringLiteral("About"));
        QWidget* client = window()->centralWidget();
        const QImage before = client->grab().toImage();

        // What Qt hands out as the default printer where the system has none.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString());
        ModalCatcher catcher;
        window()->PrintOn(printer);

        QCOMPARE(catcher.caught().size(), 2);
        for (const ModalCatcher::Caught& caught : catcher.caught()) {
            QCOMPARE(caught.text, QStringLiteral("The form can't be printed."));
            QCOMPARE(caught.title, QStringLiteral("Marrowick"));
            QCOMPARE(caught.icon, QMessageBox::NoIcon);
            QCOMPARE(caught.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        QVERIFY(aboutPanel()->isVisible());
        QCOMPARE(client->grab().toImage(), before);
    }

    void printsOneLandscapePageOfTheWindow_data() {
        QTest::addColumn<bool>("aboutOpen");
        QTest::newRow("About panel closed") << false;
        QTest::newRow("About panel open") << true;
    }

    void printsOneLandscapePageOfTheWindow() {
        QFETCH(bool, aboutOpen);
        design();
        CLICK("Command4");
        if (aboutOpen)
            clickMenu(QStringLiteral("About"));
        QWidget* client = window()->centralWidget();
        const QImage before = client->grab().toImage();

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QPrinter printer(QPrinter::HighResolution);
        const PdfPages printed = printToPdf(printer, dir.filePath(QStringLiteral("window.pdf")));
        QVERIFY2(printed.problem.isEmpty(), qPrintable(printed.problem));
        QCOMPARE(printed.pages, 1);
        const QImage& page = printed.firstPage;
        QVERIFY2(page.width() > page.height(), "the page is not landscape");
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);

        // A few places where the layout puts known colours; the client area is 985 x 529.
        struct Spot {
            const char* where;
            QPointF point;
            QColor colour;
        };
        const QColor aboutSpot = aboutOpen ? kLightGrey : ColourAt(before, {125, 290});
        QVERIFY2(aboutOpen || aboutSpot != kLightGrey, "the pane beneath the panel is grey");
        const Spot spots[] = {
            {"plot area, between the pane and the buttons", {250.5, 388.5}, kTeal},
            {"loop panel, above its captions", {660.5, 281.5}, kTeal},
            {"instructions panel, top right", {950.5, 380.5}, kLightGrey},
            {"the About panel's corner, or the pane beneath it", {125.5, 290.5}, aboutSpot},
        };
        for (const Spot& spot : spots) {
            QCOMPARE(ColourAt(before, spot.point.toPoint()), spot.colour);
            const QColor onPaper = page.pixelColor(onPage(printer, client->size(), spot.point));
            QVERIFY2(closeTo(onPaper, spot.colour),
                     qPrintable(
                         QStringLiteral("%1: printed %2, expected %3")
                             .arg(QLatin1String(spot.where), onPaper.name(), spot.colour.name())));
        }
        QCOMPARE(client->grab().toImage(), before);
    }

    void imageFillsThePageCentred_data() {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QRect>("page");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("wider than the page")
            << QSize(985, 529) << QRect(100, 50, 3000, 2000) << QRect(100, 244, 3000, 1611);
        QTest::newRow("taller than the page")
            << QSize(100, 400) << QRect(0, 0, 1000, 1000) << QRect(375, 0, 250, 1000);
        QTest::newRow("same proportions")
            << QSize(20, 10) << QRect(5, 5, 200, 100) << QRect(5, 5, 200, 100);
        QTest::newRow("no image") << QSize(0, 0) << QRect(5, 5, 200, 100) << QRect(5, 5, 0, 0);
    }

    void imageFillsThePageCentred() {
        QFETCH(QSize, image);
        QFETCH(QRect, page);
        QFETCH(QRect, placed);
        QCOMPARE(FitCentred(image, page), placed);
    }
};

} // namespace

std::unique_ptr<QObject> MakeMenuTest() {
    return std::make_unique<MenuTest>();
}

} // namespace marrowick::testing

#include "test_menu.moc"
