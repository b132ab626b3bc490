// The menu commands "Print" and "About", and the About panel's "OK". None of them touches the
// design, the results or the plots.
#include "app/application_title.h"
#include "app/form1.h"
#include "app/panel.h"
#include "app/print_image.h"

#include <QAction>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>

namespace marrowick {

namespace {

// Image pixels per window pixel on paper: about 290 dots per inch across a landscape A4 page.
constexpr int kPrintScale = 3;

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
