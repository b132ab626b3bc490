// Printing as on a user's machine: a real window's "Print" clicked with the mouse, the job
// going through the system's print queue (a private scheduler started around this program),
// and the PDF that comes out of the queue read back.
#include "app/form1.h"
#include "tests/support/modal_catcher.h"
#include "tests/support/pdf_pages.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenuBar>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <cmath>

namespace marrowick::testing {

namespace {

const QString kQueue = QStringLiteral("marrowick-pdf");

/// Whether the scheduler has finished every job, so the queue's output file is complete.
bool queueIsEmpty() {
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-o"), kQueue});
    return lpstat.waitForFinished(10000) && lpstat.exitCode() == 0 &&
           lpstat.readAllStandardOutput().trimmed().isEmpty();
}

bool isTeal(QColor colour) {
    return colour.red() < 40 && std::abs(colour.green() - 128) < 24 &&
           std::abs(colour.blue() - 128) < 24;
}

double tealShare(const QImage& image) {
    qsizetype teal = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            teal += isTeal(image.pixelColor(x, y)) ? 1 : 0;
    return static_cast<double>(teal) / (double(image.width()) * image.height());
}

class PrintQueueTest : public QObject {
    Q_OBJECT

private slots:
    void printsTheWindowThroughTheDefaultQueue() {
        const QString output = qEnvironmentVariable("MARROWICK_PRINT_OUTPUT");
        QVERIFY2(!output.isEmpty(), "run this test through with_print_queue");
        const QString pdf = output + QStringLiteral("/printed.pdf");
        QCOMPARE(QPrinterInfo::defaultPrinterName(), kQueue);

        Form1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const char* button : {"Command8", "Command9", "Command1", "Command2"}) {
            auto* control = window.findChild<QPushButton*>(QString::fromLatin1(button));
            QVERIFY(control && control->isEnabled());
            QTest::mouseClick(control, Qt::LeftButton);
        }

        ModalCatcher catcher;
        auto* print = window.findChild<QAction*>(QStringLiteral("Print"));
        QVERIFY(print);
        QTest::mouseClick(window.menuBar(), Qt::LeftButton, {},
                          window.menuBar()->actionGeometry(print).center());
        QVERIFY2(catcher.caught().isEmpty(), "printing reported a failure");

        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pdf).size() > 0 && queueIsEmpty(), 30000);
        const PdfPages printed = ReadPdf(pdf, 50);
        QVERIFY2(printed.problem.isEmpty(), qPrintable(printed.problem));
        QCOMPARE(printed.pages, 1);
        const QImage& page = printed.firstPage;
        QVERIFY2(page.width() > page.height(), "the page is not landscape");

        // The window fills the page's width: its teal panels take the same share of the page
        // as of the window, in the proportion of the window's area to the page's.
        const QImage shown = window.centralWidget()->grab().toImage();
        const double placedHeight = page.width() * double(shown.height()) / shown.width();
        const double expected = tealShare(shown) * placedHeight / page.height();
        const double share = tealShare(page);
        QVERIFY2(std::abs(share - expected) < 0.15 * expected,
                 qPrintable(QStringLiteral("teal covers %1 of the page, %2 expected")
                                .arg(share)
                                .arg(expected)));
    }
};

} // namespace

} // namespace marrowick::testing

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    marrowick::testing::PrintQueueTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_print_queue.moc"
