#include "render/pane_picture.h"

#include "plots/closed_loop_plot.h"
#include "plots/open_loop_plot.h"
#include "plots/settling_plot.h"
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
    switch (kind) {
    case PlotKind::ClosedLoopPlot:
        DrawClosedLoopGain(surface, design, filterOrder);
        break;
    case PlotKind::SettlingPlot:
        DrawSettling(surface, design, filterOrder, [] {});
        break;
    case PlotKind::OpenLoopPlot:
        DrawOpenLoopGainAndPhase(surface, design, filterOrder);
        break;
    }
    return picture;
}

} // namespace marrowick
