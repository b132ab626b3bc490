// The panes' pictures: their colours, a blank picture, and a picture drawn by the plots'
// dispatch on the same surface the window's panes draw on.
#include "render/pane_picture.h"

#include "plots/draw_plot.h"
#include "render/qimage_surface.h"

#include <QGuiApplication>
#include <QPalette>

namespace marrowick {

QColor PaneBackground(PlotKind kind) {
    if (kind == PlotKind::ClosedLoopPlot)
        return {192, 192, 192};
    return QGuiApplication::palette().color(QPalette::Button);
}

QColor PaneForeground() {
    return QGuiApplication::palette().color(QPalette::WindowText);
}

QImage BlankPanePicture(PlotKind kind) {
    QImage picture(kPanePictureSize, QImage::Format_RGB32);
    picture.fill(PaneBackground(kind));
    return picture;
}

QImage DrawPanePicture(PlotKind kind, LoopDesign& design, std::string_view filterOrder) {
    QImage picture = BlankPanePicture(kind);
    QImageSurface surface(picture, PaneBackground(kind).rgb(), PaneForeground().rgb());
    DrawPlot(kind, surface, design, filterOrder);
    return picture;
}

} // namespace marrowick
