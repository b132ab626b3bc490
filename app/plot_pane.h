// A plot pane of the plot area: Picture19, Picture24 and Picture25 share one rectangle and
// exactly one of them is on view. What a plot draws stays in the pane's image, which painting
// only copies: hiding, covering and showing the pane again recompute nothing.
#pragma once

#include "app/panel.h"

#include <QImage>

#include <memory>

namespace marrowick {

class DrawSurface;

class PlotPane : public Panel {
    Q_OBJECT

public:
    explicit PlotPane(QWidget* parent, std::optional<QColor> background = std::nullopt);
    ~PlotPane() override;

    /// A surface on the pane's image, for one drawing; call update() when it is done.
    std::unique_ptr<DrawSurface> surface();
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// One image pixel for each device-independent pixel of the pane, so a plot looks the same
    /// on every screen; a high-density screen shows each as a block of device pixels, unsmoothed.
    QImage m_image;
};

} // namespace marrowick
