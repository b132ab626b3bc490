// Printing the window: its image rendered at a finer scale, the rectangle that fits that image
// onto a page, centred, with its proportions kept, and the page on paper or in its queue.
#include "app/print_image.h"

#include "app/cups_queue.h"

#include <QDir>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace marrowick {

QImage ImageOfWidget(QWidget& widget, int scale) {
    QImage image(widget.size() * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(widget.palette().window().color());
    widget.render(&image);
    image.setDevicePixelRatio(1);
    return image;
}

QRect FitCentred(QSize image, const QRect& page) {
    if (image.isEmpty() || page.isEmpty())
        return {page.topLeft(), QSize(0, 0)};
    const double scale = std::min(static_cast<double>(page.width()) / image.width(),
                                  static_cast<double>(page.height()) / image.height());
    const QSize size(
        std::min(page.width(), static_cast<int>(std::lround(image.width() * scale))),
        std::min(page.height(), static_cast<int>(std::lround(image.height() * scale))));
    return {page.left() + (page.width() - size.width()) / 2,
            page.top() + (page.height() - size.height()) / 2, size.width(), size.height()};
}

namespace {

/// How long the scheduler may take over the page, all its answers together, before printing
/// gives up on it.
constexpr std::chrono::seconds kQueueTimeout{5};

/// Whether anything can come out of `printer`. Where the system has no printer at all, Qt's
/// default printer is a PDF printer with no file to write: nothing would be printed.
bool usable(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return printer.isValid();
}

/// An unusable printer cannot take an orientation: its setting would only be remembered.
bool setLandscape(QPrinter& printer) {
    if (!usable(printer))
        return false;
    return printer.setPageOrientation(QPageLayout::Landscape) &&
           printer.pageLayout().orientation() == QPageLayout::Landscape;
}

bool printPage(QPrinter& printer, const QImage& image) {
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The painter's window is the page's printable area in device pixels.
    const QRect page(QPoint(0, 0), painter.viewport().size());
    painter.drawImage(FitCentred(image.size(), page), image);
    return painter.end();
}

/// Prints the page into `file` rather than into the printer's own spool file: Qt still lays it
/// out for the printer (its page sizes and margins) but leaves the sending to us.
bool printPageInto(QPrinter& printer, const QString& file, const QImage& image) {
    printer.setOutputFileName(file); // without a .pdf suffix, so the printer stays native
    const bool printed = printPage(printer, image);
    printer.setOutputFileName(QString());
    return printed;
}

} // namespace

void PrintLandscape(QPrinter& printer, const QImage& image,
                    const std::function<void(PrintStep)>& reportFailure) {
    if (!setLandscape(printer))
        reportFailure(PrintStep::Orientation);
    if (!PrintsToQueue(printer)) {
        if (!printPage(printer, image))
            reportFailure(PrintStep::Image);
        return;
    }
    // Qt would send the page to the queue itself from QPainter::end(), saying nothing of the
    // outcome and waiting minutes on a silent scheduler (see cups_queue.cpp). So Qt writes the
    // page into a file of ours, and that is sent on a connection whose waits are bounded.
    QTemporaryFile page(QDir::temp().filePath(QStringLiteral("marrowick-page-XXXXXX")));
    const bool printed = page.open() && printPageInto(printer, page.fileName(), image);
    if (!printed) {
        reportFailure(PrintStep::Image);
        return; // no page to send
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool queued = SendToQueue(printer, page.fileName(), kQueueTimeout);
    QGuiApplication::restoreOverrideCursor();
    if (!queued)
        reportFailure(PrintStep::Queue);
}

} // namespace marrowick
