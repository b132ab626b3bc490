// A filled panel of the window (a "Picture.." of the layout) with the lines drawn on it.
#pragma once

#include <QColor>
#include <QLine>
#include <QObject>
#include <QWidget>

#include <optional>
#include <vector>

namespace marrowick {

/// One line shape of a panel, named like its layout row ("Line36"). It has no window of its
/// own: its panel paints it on its surface, beneath every child of the panel.
class PanelLine : public QObject {
    Q_OBJECT

public:
    PanelLine(const QString& name, QLine pixels, int penWidth, QColor colour, QObject* parent);

    /// From and to, in device-independent pixels of the panel.
    QLine line() const { return m_line; }
    int penWidth() const { return m_penWidth; }
    QColor colour() const { return m_colour; }

private:
    QLine m_line;
    int m_penWidth;
    QColor m_colour;
};

class Panel : public QWidget {
    Q_OBJECT

public:
    /// Without a background colour the panel shows the toolkit's standard face colour.
    explicit Panel(QWidget* parent, std::optional<QColor> background = std::nullopt);

    QColor backgroundColor() const;
    void setBackgroundColor(QColor colour);

    /// Adds a line from (x1, y1) to (x2, y2), in twips, `penWidth` pixels wide.
    PanelLine* addLine(const QString& name, int x1, int y1, int x2, int y2, int penWidth,
                       QColor colour = Qt::black);
    const std::vector<PanelLine*>& lines() const { return m_lines; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> m_background;
    std::vector<PanelLine*> m_lines;
};

} // namespace marrowick
