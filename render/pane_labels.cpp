// The panes' labels as the window's design places them, in twips relative to the pane.
#include "render/pane_labels.h"

#include "render/faces.h"

#include <array>

namespace marrowick {

namespace {

constexpr int kTwipsPerPixel = 15;

constexpr auto kCondensed = PaneLabelFace::CondensedSans;

// The closed-loop pane's labels stay hidden until its button is first pressed.
constexpr std::array kClosedLoopLabels{
    PaneLabel{"Label88", "10dB/div", {240, 70, 735, 255}},
    PaneLabel{"Label87", "0dB", {120, 950, 375, 255}},
    PaneLabel{"Label89", "1", {480, 4680, 255, 255}},
    PaneLabel{"Label82", "10", {1440, 4680, 255, 255}},
    PaneLabel{"Label83", "100", {2280, 4680, 375, 255}},
    PaneLabel{"Label84", "1K", {3360, 4680, 255, 255}},
    PaneLabel{"Label85", "10K", {4320, 4680, 375, 255}},
    PaneLabel{"Label86", "100K", {5280, 4680, 375, 255}, kCondensed},
    PaneLabel{"Label81", "1MHz", {6240, 4680, 495, 255}},
};

// The phase's degrees on the right, each with a raised "o" for the degree sign.
constexpr std::array kOpenLoopLabels{
    PaneLabel{"Label96", "10dB/div", {240, 120, 735, 255}},
    PaneLabel{"Label102", "+100dB", {0, 360, 615, 255}},
    PaneLabel{"Label97", "0", {120, 2400, 135, 255}},
    PaneLabel{"Label98", "-90", {6530, 2400, 255, 255}},
    PaneLabel{"Label101", "o", {6770, 2280, 135, 255}},
    PaneLabel{"Label103", "-135", {6450, 3360, 375, 255}},
    PaneLabel{"Label104", "o", {6765, 3225, 135, 270}},
    PaneLabel{"Label99", "-180", {6455, 4245, 375, 255}},
    PaneLabel{"Label100", "o", {6770, 4125, 135, 195}},
    PaneLabel{"Label21", "1", {480, 4680, 255, 255}},
    PaneLabel{"Label90", "10", {1440, 4680, 255, 255}},
    PaneLabel{"Label91", "100", {2280, 4680, 375, 255}},
    PaneLabel{"Label92", "1K", {3360, 4680, 255, 255}},
    PaneLabel{"Label93", "10K", {4320, 4680, 375, 255}},
    PaneLabel{"Label94", "100K", {5280, 4680, 375, 255}, kCondensed},
    PaneLabel{"Label95", "1MHz", {6240, 4680, 495, 255}},
};

constexpr std::array kSettlingLabels{
    PaneLabel{"Label77", "+5kHz", {50, 320, 495, 255}},
    PaneLabel{"Label68", "+1kHz", {50, 1990, 495, 255}},
    PaneLabel{"Label61", "0", {350, 2400, 135, 255}},
    PaneLabel{"Label76", "-1kHz", {50, 2830, 495, 255}},
    PaneLabel{"Label78", "-5kHz", {50, 4510, 495, 255}},
    PaneLabel{"Label58", "ms", {6555, 2640, 255, 255}},
};

constexpr int twipsToPixels(int twips) {
    const int half = kTwipsPerPixel / 2;
    return twips >= 0 ? (twips + half) / kTwipsPerPixel : -((-twips + half) / kTwipsPerPixel);
}

} // namespace

std::span<const PaneLabel> PaneLabels(PlotKind kind) {
    switch (kind) {
    case PlotKind::ClosedLoopPlot:
        return kClosedLoopLabels;
    case PlotKind::OpenLoopPlot:
        return kOpenLoopLabels;
    case PlotKind::SettlingPlot:
        break;
    }
    return kSettlingLabels;
}

QFont PaneLabelFont(PaneLabelFace face) {
    return face == PaneLabelFace::CondensedSans ? CondensedSansFace() : SansFace();
}

QRect PanePixels(const PaneTwips& twips) {
    return {QPoint(twipsToPixels(twips.left), twipsToPixels(twips.top)),
            QPoint(twipsToPixels(twips.left + twips.width) - 1,
                   twipsToPixels(twips.top + twips.height) - 1)};
}

} // namespace marrowick
