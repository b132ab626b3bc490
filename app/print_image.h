// Printing an image of the window: landscape, as large as the page allows, proportions kept.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>

class QPrinter;
class QWidget;

namespace marrowick {

/// The steps of printing whose failure the user is told of. The last is only taken on a CUPS
/// printer: the page handed to its queue, and the queue found holding the job.
enum class PrintStep { Orientation, Image, Queue };

/// What `widget` shows now, its shown children included, drawn at `scale` image pixels per
/// pixel so that text stays sharp on paper.
QImage ImageOfWidget(QWidget& widget, int scale);

/// Where an image of `image` size goes on `page`: as large as fits with its proportions kept,
/// centred.
QRect FitCentred(QSize image, const QRect& page);

/// Sets `printer` to landscape, then prints `image` on one page; on a CUPS printer, the page then
/// goes to the printer's queue, with the wait cursor shown while the scheduler is waited on, for
/// a few seconds at most. A step that fails is handed to `reportFailure` and printing goes on with
/// the next step; nothing is retried.
void PrintLandscape(QPrinter& printer, const QImage& image,
                    const std::function<void(PrintStep)>& reportFailure);

} // namespace marrowick
