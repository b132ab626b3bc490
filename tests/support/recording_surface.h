// A drawing surface that keeps the primitives in order, so counts, colours and drawing order can
// be checked without pixels.
#pragma once

#include "plots/draw_surface.h"
#include "plots/pane_size.h"

#include <QTest>

#include <cmath>
#include <optional>
#include <vector>

namespace marrowick::testing {

struct Primitive {
    enum class Kind { Coordinates, Clear, PenWidth, Line, Point };
    Kind kind;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::optional<Colour> colour = {}; ///< none: the foreground colour
    int penWidth = 0;
};

class RecordingSurface : public DrawSurface {
public:
    std::vector<Primitive> primitives;
    UserCoordinates coordinates;
    bool sawNonFinite = false;

    void setUserCoordinates(const UserCoordinates& c) override {
        coordinates = c;
        primitives.push_back(
            {Primitive::Kind::Coordinates, c.left, c.top, c.width, c.height, {}, 0});
    }
    void clear() override { primitives.push_back({Primitive::Kind::Clear, 0, 0, 0, 0, {}, 0}); }
    void setPenWidth(int pixels) override {
        m_penWidth = pixels;
        primitives.push_back({Primitive::Kind::PenWidth, 0, 0, 0, 0, {}, pixels});
    }
    void line(double x1, double y1, double x2, double y2, Colour colour) override {
        note(x1, y1);
        note(x2, y2);
        primitives.push_back({Primitive::Kind::Line, x1, y1, x2, y2, colour, m_penWidth});
    }
    void line(double x1, double y1, double x2, double y2) override {
        note(x1, y1);
        note(x2, y2);
        primitives.push_back({Primitive::Kind::Line, x1, y1, x2, y2, std::nullopt, m_penWidth});
    }
    void point(double x, double y, Colour colour) override {
        note(x, y);
        primitives.push_back({Primitive::Kind::Point, x, y, 0, 0, colour, m_penWidth});
    }
    int pixelColumns() const override { return kPaneColumns; }
    int pixelRows() const override { return kPaneRows; }

    std::vector<Primitive> of(Primitive::Kind kind) const {
        std::vector<Primitive> selected;
        for (const Primitive& p : primitives)
            if (p.kind == kind)
                selected.push_back(p);
        return selected;
    }
    // Batches still arrive through the surface's own points(), one point() each.
    using DrawSurface::points;
    /// The points drawn in `colour`, in order.
    std::vector<Primitive> points(Colour colour) const {
        std::vector<Primitive> selected;
        for (const Primitive& p : primitives)
            if (p.kind == Primitive::Kind::Point && p.colour == colour)
                selected.push_back(p);
        return selected;
    }

private:
    void note(double x, double y) { sawNonFinite |= !std::isfinite(x) || !std::isfinite(y); }
    int m_penWidth = 1;
};

} // namespace marrowick::testing
