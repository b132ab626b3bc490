// A plot pane: a persistent image under the pane's labels.
#include "app/plot_pane.h"

#include "render/qimage_surface.h"

#include <QPaintEvent>
#include <QPainter>

namespace marrowick {

PlotPane::PlotPane(QWidget* parent, std::optional<QColor> background)
    : Panel(parent, background) {
    setAttribute(Qt::WA_StaticContents);
}

PlotPane::~PlotPane() = default;

std::unique_ptr<DrawSurface> PlotPane::surface() {
    return std::make_unique<QImageSurface>(m_image, backgroundColor().rgb(),
                                           palette().color(QPalette::WindowText).rgb());
}

void PlotPane::resizeEvent(QResizeEvent* event) {
    Panel::resizeEvent(event);
    if (m_image.size() == size())
        return;
    // The panes are laid out once; an empty pane shows its background.
    m_image = QImage(size(), QImage::Format_RGB32);
    m_image.fill(backgroundColor());
}

void PlotPane::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect(), m_image, event->rect());
}

} // namespace marrowick
