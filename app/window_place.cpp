#include "app/window_place.h"

#include <algorithm>

namespace marrowick {

namespace {

/// The gap between the main window and the one beside it.
constexpr int kGap = 8;

/// `x` moved as little as needed for [x, x + length) to lie within [low, high).
int clampedStart(int x, int length, int low, int high) {
    return std::max(low, std::min(x, high - length));
}

} // namespace

QRect WindowPlace(const std::optional<QRect>& saved, QSize wanted, QSize least, const QRect& main,
                  const QRect& home, const QList<QRect>& screens) {
    if (saved && saved->isValid()) {
        const QRect kept(saved->topLeft(), saved->size().expandedTo(least));
        if (std::any_of(screens.begin(), screens.end(),
                        [&](const QRect& screen) { return screen.contains(kept); }))
            return kept;
    }

    const QSize size = wanted.expandedTo(least).boundedTo(home.size());
    const int right = main.right() + 1 + kGap;
    const int left = main.left() - kGap - size.width();
    int x = main.left();
    if (right + size.width() <= home.right() + 1)
        x = right;
    else if (left >= home.left())
        x = left;
    const int y = main.isValid() ? main.top() : home.top();
    return {clampedStart(x, size.width(), home.left(), home.right() + 1),
            clampedStart(y, size.height(), home.top(), home.bottom() + 1), size.width(),
            size.height()};
}

} // namespace marrowick
