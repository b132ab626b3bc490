// The menu commands "Print" and "About", and the About panel's "OK". None of them touches the
// design, the results or the plots.
#include "app/application_title.h"
#include "app/cups_queue.h"
#include "app/form1.h"
#include "app/panel.h"
#include "app/print_image.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>

#include <chrono>

namespace marrowick {

namespace {

// Image pixels per window pixel on paper: about 290 dots per inch across a landscape A4 page.
constexpr int kPrintScale = 3;

/// How long the scheduler may take to answer before "Print" counts it as gone.
constexpr std::chrono::seconds kSchedulerTimeout{5};

} // namespace

void Form1::AboutClicked() {
    if (!m_about->isEnabled())
        return;
    m_aboutPanel->show();
}

void Form1::AboutOkClicked() {
    if (!m_aboutOk->isEnabled())
        return;
    m_aboutPanel->hide();
}

void Form1::PrintClicked() {
    // A printer asks the scheduler for the default printer as it is built, and Qt would wait
    // minutes on one that does not answer: such a printer is as unusable as none, and both steps
    // fail as they would for it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool silent = SchedulerIsSilent(kSchedulerTimeout);
    QApplication::restoreOverrideCursor();
    if (silent) {
        ReportPrintFailure();
        ReportPrintFailure();
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    PrintOn(printer);
}

void Form1::PrintOn(QPrinter& printer) {
    const QImage image = ImageOfWidget(*centralWidget(), kPrintScale);
    PrintLandscape(printer, image, [this](PrintStep) { ReportPrintFailure(); });
}

void Form1::ReportPrintFailure() {
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(),
                    QStringLiteral("The form can't be printed."), QMessageBox::Ok, this);
    box.exec();
}

} // namespace marrowick
