// Printing as on a user's machine: a real window's "Print" clicked with the mouse, the job
// going through the system's print queue (a private scheduler started around this program),
// and the PDF that comes out of the queue read back; then a queue that turns the job away and
// a scheduler that is gone or does not answer, each of which the window must report, promptly.
#include "app/form1.h"
#include "tests/support/modal_catcher.h"
#include "tests/support/pdf_pages.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenuBar>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <cmath>
#include <csignal>

namespace marrowick::testing {

namespace {

const QString kQueue = QStringLiteral("marrowick-pdf");

/// What is done to the queue or its scheduler after the printer is set up.
enum class Trouble { QueueRejects, SchedulerPaused, SchedulerStopped };

QString printedPdf() {
    return qEnvironmentVariable("MARROWICK_PRINT_OUTPUT") + QStringLiteral("/printed.pdf");
}

/// Runs `program` (the path in the environment variable of that name) on the queue.
bool runOnQueue(const char* program) {
    QProcess process;
    process.start(qEnvironmentVariable(program), {kQueue});
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

bool signalScheduler(int signal) {
    const qint64 pid = qEnvironmentVariableIntValue("MARROWICK_CUPSD_PID");
    return pid > 0 && ::kill(static_cast<pid_t>(pid), signal) == 0;
}

/// Whether the scheduler answers, as lpstat words it.
bool schedulerRuns() {
    QProcess lpstat;
    lpstat.start(QStringLiteral("lpstat"), {QStringLiteral("-r")});
    return lpstat.waitForFinished(10000) &&
           lpstat.readAllStandardOutput().trimmed() == "scheduler is running";
}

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
        const QString pdf = printedPdf();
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

    void printCommandDoesNotWaitOnASilentScheduler() {
        QVERIFY2(qEnvironmentVariableIsSet("MARROWICK_CUPSD_PID"),
                 "run this test through with_print_queue");
        QVERIFY(schedulerRuns());
        Form1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* print = window.findChild<QAction*>(QStringLiteral("Print"));
        QVERIFY(print);

        // Paused before the command builds its printer, which asks the scheduler at once.
        QVERIFY(signalScheduler(SIGSTOP));
        auto resume = qScopeGuard([] { signalScheduler(SIGCONT); });
        ModalCatcher catcher;
        QElapsedTimer clock;
        clock.start();
        print->trigger();
        const qint64 took = clock.elapsed();
        resume.dismiss();
        QVERIFY(signalScheduler(SIGCONT));

        QVERIFY2(took < 30000, qPrintable(QStringLiteral("printing took %1 ms").arg(took)));
        // Both steps fail, as for a printer that cannot print.
        QCOMPARE(catcher.caught().size(), 2);
        for (const ModalCatcher::Caught& caught : catcher.caught())
            QCOMPARE(caught.text, QStringLiteral("The form can't be printed."));
        QVERIFY2(!QGuiApplication::overrideCursor(), "the wait cursor is still shown");
        QTRY_VERIFY_WITH_TIMEOUT(schedulerRuns(), 10000);
    }

    void reportsAPageTheQueueDidNotTake_data() {
        QTest::addColumn<Trouble>("trouble");
        QTest::newRow("queue rejecting jobs") << Trouble::QueueRejects;
        QTest::newRow("scheduler paused") << Trouble::SchedulerPaused;
        // Nothing starts the scheduler again, so this row comes last.
        QTest::newRow("scheduler stopped") << Trouble::SchedulerStopped;
    }

    void reportsAPageTheQueueDidNotTake() {
        QFETCH(Trouble, trouble);
        QVERIFY2(qEnvironmentVariableIsSet("MARROWICK_CUPSD_PID"),
                 "run this test through with_print_queue");
        QVERIFY(schedulerRuns());
        QVERIFY(queueIsEmpty());
        QFile::remove(printedPdf());

        Form1 window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // As the menu command sets it up, while the scheduler is well.
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(window.windowTitle());
        QCOMPARE(printer.printerName(), kQueue);

        const auto mend = [trouble] {
            switch (trouble) {
            case Trouble::QueueRejects:
                return runOnQueue("MARROWICK_CUPSACCEPT");
            case Trouble::SchedulerPaused:
                return signalScheduler(SIGCONT);
            case Trouble::SchedulerStopped:
                return true; // nothing starts it again
            }
            return false;
        };
        auto mendOnFailure = qScopeGuard(mend);
        switch (trouble) {
        case Trouble::QueueRejects:
            QVERIFY(runOnQueue("MARROWICK_CUPSREJECT"));
            break;
        case Trouble::SchedulerPaused:
            QVERIFY(signalScheduler(SIGSTOP));
            break;
        case Trouble::SchedulerStopped:
            QVERIFY(signalScheduler(SIGTERM));
            QTRY_VERIFY_WITH_TIMEOUT(!schedulerRuns(), 10000);
            break;
        }

        ModalCatcher catcher;
        QElapsedTimer clock;
        clock.start();
        window.PrintOn(printer);
        const qint64 took = clock.elapsed();
        // Put right before anything can fail, so that the scheduler can show what it made of
        // the job.
        mendOnFailure.dismiss();
        QVERIFY(mend());

        QVERIFY2(took < 30000, qPrintable(QStringLiteral("printing took %1 ms").arg(took)));
        QCOMPARE(catcher.caught().size(), 1);
        const ModalCatcher::Caught& caught = catcher.caught().constFirst();
        QCOMPARE(caught.text, QStringLiteral("The form can't be printed."));
        QCOMPARE(caught.title, QStringLiteral("Marrowick"));
        QCOMPARE(caught.icon, QMessageBox::NoIcon);
        QCOMPARE(caught.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY2(!QGuiApplication::overrideCursor(), "the wait cursor is still shown");

        // A scheduler that is back has printed nothing, and holds nothing to print later.
        if (trouble != Trouble::SchedulerStopped) {
            QTRY_VERIFY_WITH_TIMEOUT(schedulerRuns(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(queueIsEmpty(), 10000);
            QVERIFY2(!QFileInfo::exists(printedPdf()), "the page was printed");
        }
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
