// Printing the window: its image rendered at a finer scale, and the rectangle that fits that
// image onto a page, centred, with its proportions kept.
#include "app/print_image.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QWidget>

#include <algorithm>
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

} // namespace

void PrintLandscape(QPrinter& printer, const QImage& image,
                    const std::function<void(PrintStep)>& reportFailure) {
    if (!setLandscape(printer))
        reportFailure(PrintStep::Orientation);
    if (!printPage(printer, image))
        reportFailure(PrintStep::Image);
}

} // namespace marrowick
