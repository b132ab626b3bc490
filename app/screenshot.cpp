// marrowick_screenshot DIR: drives a window through its stages (loaded, agreed, mode chosen,
// designed with the second-order filter, its three plots, designed with the third-order
// filter, the About panel open over the open-loop plot), then the Analysis window's pages for the
// third-order design (the lock page's simulation, the tolerance run and the noise page's bandwidth
// sweep finished), and saves a picture of each into DIR; then the third-order design as a design
// file, its design report (PDF) and the open-loop plot as a labelled figure for a report.
// Run it on any platform, the offscreen one included.
#include "app/analysis_window.h"
#include "app/form1.h"
#include "app/lock_page.h"
#include "app/noise_page.h"
#include "app/tolerance_page.h"
#include "report/report_pdf.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>

#include <cstdio>

namespace {

void clickButton(QWidget& window, const char* button) {
    window.findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

bool savePicture(QWidget& window, const QDir& dir, const char* name) {
    QApplication::processEvents();
    // A chart drawn again leaves its old axes to deferred deletion, which only an event loop
    // (not processEvents) carries out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Its recent files and places are its own, not the program's.
    QApplication::setApplicationName(QStringLiteral("marrowick_screenshot"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: marrowick_screenshot DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));

    marrowick::Form1 window;
    window.show();
    bool saved = savePicture(window, dir, "loaded.png");
    clickButton(window, "Command8");
    saved = savePicture(window, dir, "agreed.png") && saved;
    clickButton(window, "Command9");
    saved = savePicture(window, dir, "mode-chosen.png") && saved;
    clickButton(window, "Command1");
    saved = savePicture(window, dir, "designed.png") && saved;
    clickButton(window, "Command2");
    saved = savePicture(window, dir, "plot-closed-loop.png") && saved;
    clickButton(window, "Command3");
    saved = savePicture(window, dir, "plot-settling.png") && saved;
    clickButton(window, "Command4");
    saved = savePicture(window, dir, "plot-open-loop.png") && saved;
    window.findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentIndex(1);
    clickButton(window, "Command1");
    saved = savePicture(window, dir, "designed-third-order.png") && saved;
    window.findChild<QAction*>(QStringLiteral("About"))->trigger();
    saved = savePicture(window, dir, "about.png") && saved;

    window.findChild<QAction*>(QStringLiteral("Analysis"))->trigger();
    marrowick::AnalysisWindow& analysis = *window.analysisWindow();
    auto* tabs = analysis.findChild<QTabWidget*>(QStringLiteral("analysisTabs"));
    const char* const pages[] = {"analysis-parts.png", "analysis-margin.png", "analysis-checks.png",
                                 "analysis-open-loop.png", "analysis-closed-loop.png"};
    for (int page = 0; page < 5; ++page) {
        tabs->setCurrentIndex(page);
        saved = savePicture(analysis, dir, pages[page]) && saved;
    }
    // The lock page simulates the jump in the background once it is on view.
    marrowick::LockPage* lock = analysis.lockPage();
    tabs->setCurrentWidget(lock);
    QElapsedTimer waited;
    waited.start();
    while ((lock->running() || !lock->simulation()) && waited.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    saved = savePicture(analysis, dir, "analysis-lock.png") && saved;
    tabs->setCurrentWidget(analysis.tolerancePage());
    analysis.tolerancePage()->Run();
    waited.restart();
    while (analysis.tolerancePage()->running() && waited.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    saved = savePicture(analysis, dir, "analysis-tolerances.png") && saved;
    // The noise page sweeps the loop bandwidth in the background once it is on view.
    marrowick::NoisePage* noise = analysis.noisePage();
    tabs->setCurrentWidget(noise);
    waited.restart();
    while ((noise->sweeping() || !noise->sweep()) && waited.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    saved = savePicture(analysis, dir, "analysis-noise.png") && saved;

    const auto wrote = [&](bool written, const char* name) {
        std::printf("%s\n", qPrintable(dir.filePath(QString::fromLatin1(name))));
        return written && saved;
    };
    saved = wrote(window.SaveDesignFile(dir.filePath(QStringLiteral("design.marrowick.json"))),
                  "design.marrowick.json");
    saved = wrote(window.WriteDesignReport(dir.filePath(QStringLiteral("report.pdf")),
                                           marrowick::report::ReportPage::A4),
                  "report.pdf");
    saved = wrote(window.ExportPlot(dir.filePath(QStringLiteral("figure-open-loop.png")), 2),
                  "figure-open-loop.png");
    return saved ? 0 : 1;
}
