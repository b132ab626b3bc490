// The QImage drawing surface on any user coordinates, pen widths, colours, lines, points, runs and
// point batches (any doubles, NaN and infinities included). The same calls draw on two pictures
// of the pane's size: one Qt allocates, whose buffer AddressSanitizer watches to its last byte,
// and one in a buffer of ours with guard pixels after every row and guard rows above and below,
// so that a write off the picture that still lands inside a buffer (a column past the edge is
// the next row's first pixel) is seen too. The guards keep their colour, both pictures keep
// their size and come out the same pixel for pixel, a clear leaves only the background, and
// points and line ends on the picture set the pixel they map to.
#include "fuzz_check.h"
#include "fuzzed_numbers.h"
#include "plots/pane_size.h"
#include "render/qimage_surface.h"

#include <QImage>
#include <QPoint>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <limits>
#include <optional>
#include <vector>

namespace {

using namespace marrowick;

constexpr std::ptrdiff_t kGuardColumns = 3;
constexpr std::ptrdiff_t kGuardRows = 2;
constexpr std::ptrdiff_t kStride = kPaneColumns + kGuardColumns;
/// No drawn pixel has it: the surface always writes an opaque colour.
constexpr QRgb kGuard = 0x00C0FFEEu;

/// The calls an input makes at most, and the points of one batch.
constexpr int kMostCalls = 48;
constexpr std::size_t kMostBatch = 512;

/// A diagonal line is drawn pen stamp by pen stamp over every pixel step between its ends (an
/// end far off the pane is first moved to its edge), and with a pen as wide as the pane every
/// stamp inside it fills the picture. Calls that would cost more than this are left out, so that
/// an input stays fast.
constexpr double kMostPixels = 1 << 20;
/// The most steps a slanted line takes: ends within 2^14 pixels of the pane are stepped from
/// where they are; farther ones are first moved to the pane's edge.
constexpr double kMostSteps = 4.0 * (1 << 14) + kPaneColumns + kPaneRows + 4;

class GuardedPicture {
public:
    GuardedPicture()
        : m_buffer(std::size_t(kStride * (kPaneRows + 2 * kGuardRows)), kGuard)
        , m_image(reinterpret_cast<uchar*>(m_buffer.data() + kGuardRows * kStride), kPaneColumns,
                  kPaneRows, kStride * qsizetype(sizeof(QRgb)), QImage::Format_RGB32) {}

    QImage& image() { return m_image; }

    /// Whether the picture still draws into this buffer, not into a copy Qt made of it.
    bool inBuffer() const {
        return m_image.constBits() ==
               reinterpret_cast<const uchar*>(m_buffer.data() + kGuardRows * kStride);
    }

    /// Compared a run at a time with memcmp: a loop of comparisons here would be traced for
    /// coverage, pixel by pixel, and take most of the run.
    bool guardsIntact() const {
        static const std::vector<QRgb> guards(std::size_t(kGuardRows * kStride), kGuard);
        const auto intact = [&](const QRgb* from, std::size_t count) {
            return std::memcmp(from, guards.data(), count * sizeof(QRgb)) == 0;
        };
        const QRgb* const first = m_buffer.data() + kGuardRows * kStride;
        if (!intact(m_buffer.data(), guards.size()) ||
            !intact(first + kPaneRows * kStride, guards.size()))
            return false;
        for (int row = 0; row < kPaneRows; ++row)
            if (!intact(first + row * kStride + kPaneColumns, std::size_t(kGuardColumns)))
                return false;
        return true;
    }

private:
    std::vector<QRgb> m_buffer;
    QImage m_image;
};

/// A 0x00BBGGRR colour as the picture stores it, opaque.
QRgb stored(Colour colour) {
    const QRgb red = colour & 0xFFu, green = (colour >> 8) & 0xFFu, blue = (colour >> 16) & 0xFFu;
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

/// A coordinate: mostly one on or near the pane, else a far, huge, tiny or not finite one.
double coordinate(FuzzedDataProvider& input, double origin, double extent) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return origin + extent * input.ConsumeFloatingPointInRange(-0.25, 1.25);
    case 1:
        return origin + extent * input.ConsumeFloatingPointInRange(-1e6, 1e6);
    case 2: {
        constexpr double kSpecial[] = {std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::max(),
                                       -std::numeric_limits<double>::max(),
                                       std::numeric_limits<double>::denorm_min(),
                                       -0.0,
                                       1e300};
        return kSpecial[input.ConsumeIntegralInRange<std::size_t>(0, std::size(kSpecial) - 1)];
    }
    default:
        return marrowick::fuzz::ConsumeBits(input);
    }
}

UserCoordinates userCoordinates(FuzzedDataProvider& input) {
    UserCoordinates user;
    if (input.ConsumeBool()) {
        // A plot's kind of system: an origin, a width and a height, of either sign.
        user.left = input.ConsumeFloatingPointInRange(-1e4, 1e4);
        user.top = input.ConsumeFloatingPointInRange(-1e4, 1e4);
        user.width = std::pow(10.0, input.ConsumeFloatingPointInRange(-6.0, 6.0));
        user.height = std::pow(10.0, input.ConsumeFloatingPointInRange(-6.0, 6.0));
        if (input.ConsumeBool())
            user.width = -user.width;
        if (input.ConsumeBool())
            user.height = -user.height;
    } else {
        user.left = coordinate(input, 0, 1);
        user.top = coordinate(input, 0, 1);
        user.width = coordinate(input, 0, 1);
        user.height = coordinate(input, 0, 1);
    }
    return user;
}

int penWidth(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return input.ConsumeIntegralInRange(-2, 8);
    default:
        return input.ConsumeIntegral<int>();
    }
}

/// The pixels one stamp of the pen sets at most.
double penPixels(int pen) {
    const double side = std::clamp(pen, 1, kPaneColumns);
    return side * side;
}

/// The pixel index an end of a line is drawn from: the surface keeps ends within 1e9 pixels.
double drawnIndex(double mapped) {
    return std::floor(std::clamp(mapped, -1e9, 1e9));
}

/// Whether a line is cheap to draw: not drawn at all (an end maps to no finite pixel), filled
/// at once (its ends on one pixel row or column), or few enough stamps of the pen.
bool quickLine(const PixelMapping& mapping, int pen, double x1, double y1, double x2, double y2) {
    const double mapped[] = {mapping.column(x1), mapping.row(y1), mapping.column(x2),
                             mapping.row(y2)};
    if (!std::all_of(std::begin(mapped), std::end(mapped),
                     [](double v) { return std::isfinite(v); }))
        return true;
    const double columns = std::fabs(drawnIndex(mapped[2]) - drawnIndex(mapped[0]));
    const double rows = std::fabs(drawnIndex(mapped[3]) - drawnIndex(mapped[1]));
    if (columns == 0 || rows == 0)
        return true;
    const double steps = std::min(columns + rows, kMostSteps + 2.0 * pen);
    return steps * penPixels(pen) <= kMostPixels;
}

/// The pixel a point maps to, when it is on the picture.
std::optional<QPoint> pixelOf(const PixelMapping& mapping, double x, double y) {
    const double column = std::floor(mapping.column(x));
    const double row = std::floor(mapping.row(y));
    if (column >= 0 && column < kPaneColumns && row >= 0 && row < kPaneRows)
        return QPoint(int(column), int(row));
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const marrowick::fuzz::SlowestInput timer;
    FuzzedDataProvider input(data, size);
    const QRgb background = 0xFF000000u | input.ConsumeIntegral<std::uint32_t>();
    const QRgb foreground = 0xFF000000u | input.ConsumeIntegral<std::uint32_t>();

    QImage qtImage(kPaneColumns, kPaneRows, QImage::Format_RGB32);
    qtImage.fill(0u);
    GuardedPicture guarded;
    guarded.image().fill(0u);
    FUZZ_CHECK(guarded.guardsIntact());
    QImageSurface qtSurface(qtImage, background, foreground);
    QImageSurface guardedSurface(guarded.image(), background, foreground);
    QImageSurface* const surfaces[] = {&qtSurface, &guardedSurface};
    // What the checks know of the surfaces' state.
    PixelMapping mapping({}, kPaneColumns, kPaneRows);
    int pen = 1;
    std::vector<UserPoint> batch;
    const std::vector<QRgb> backgroundRow(kPaneColumns, background);

    for (int call = 0; call < kMostCalls && input.remaining_bytes() > 0; ++call) {
        const UserCoordinates user = mapping.user();
        const auto x = [&] {
            return coordinate(input, user.left, user.width);
        };
        const auto y = [&] {
            return coordinate(input, user.top, user.height);
        };
        switch (input.ConsumeIntegralInRange(0, 7)) {
        case 0: {
            const UserCoordinates next = userCoordinates(input);
            mapping = PixelMapping(next, kPaneColumns, kPaneRows);
            for (QImageSurface* surface : surfaces)
                surface->setUserCoordinates(next);
            break;
        }
        case 1:
            for (QImageSurface* surface : surfaces)
                surface->clear();
            for (int row = 0; row < kPaneRows; ++row)
                FUZZ_CHECK(std::memcmp(qtImage.constScanLine(row), backgroundRow.data(),
                                       kPaneColumns * sizeof(QRgb)) == 0);
            break;
        case 2:
            pen = penWidth(input);
            for (QImageSurface* surface : surfaces)
                surface->setPenWidth(pen);
            break;
        case 3:
        case 4: {
            const double x1 = x(), y1 = y(), x2 = x(), y2 = y();
            const bool ownColour = input.ConsumeBool();
            const auto colour = input.ConsumeIntegral<Colour>();
            if (!quickLine(mapping, pen, x1, y1, x2, y2))
                break;
            for (QImageSurface* surface : surfaces) {
                if (ownColour)
                    surface->line(x1, y1, x2, y2, colour);
                else
                    surface->line(x1, y1, x2, y2);
            }
            // A line on the picture covers the pixels of both its ends.
            const auto first = pixelOf(mapping, x1, y1), last = pixelOf(mapping, x2, y2);
            const QRgb rgb = ownColour ? stored(colour) : foreground;
            if (first && last)
                FUZZ_CHECK(qtImage.pixel(*first) == rgb && qtImage.pixel(*last) == rgb);
            break;
        }
        case 5: {
            const double px = x(), py = y();
            const auto colour = input.ConsumeIntegral<Colour>();
            for (QImageSurface* surface : surfaces)
                surface->point(px, py, colour);
            // The pixel the point maps to is the top left one of the pen's square.
            if (const auto pixel = pixelOf(mapping, px, py))
                FUZZ_CHECK(qtImage.pixel(*pixel) == stored(colour));
            break;
        }
        case 6: {
            // A run of points sets what the points one by one set.
            const double from = x(), py = y();
            const double step = std::fabs(user.width) *
                                std::pow(10.0, input.ConsumeFloatingPointInRange(-7.0, 0.0));
            const auto most = std::min(kMostBatch, std::size_t(kMostPixels / penPixels(pen)));
            const auto steps = double(input.ConsumeIntegralInRange<std::size_t>(0, most));
            const double through = from + step * (steps + input.ConsumeProbability<double>());
            const auto colour = input.ConsumeIntegral<Colour>();
            if (!(std::isfinite(through) && from + step > from &&
                  (through - from) / step <= double(most)))
                break;
            QImage expected = qtImage.copy();
            QImageSurface pointByPoint(expected, background, foreground);
            pointByPoint.setUserCoordinates(user);
            pointByPoint.setPenWidth(pen);
            pointByPoint.DrawSurface::pointsAcross(from, step, through, py, colour);
            for (QImageSurface* surface : surfaces)
                surface->pointsAcross(from, step, through, py, colour);
            FUZZ_CHECK(qtImage == expected);
            break;
        }
        default: {
            const auto most = std::min(kMostBatch, std::size_t(kMostPixels / penPixels(pen)));
            batch.resize(input.ConsumeIntegralInRange<std::size_t>(0, most));
            for (UserPoint& point : batch)
                point = {x(), y()};
            const auto colour = input.ConsumeIntegral<Colour>();
            for (QImageSurface* surface : surfaces)
                surface->points(batch.data(), batch.size(), colour);
            // One colour for the whole batch: every point on the picture shows it.
            for (const UserPoint& point : batch)
                if (const auto pixel = pixelOf(mapping, point.x, point.y))
                    FUZZ_CHECK(qtImage.pixel(*pixel) == stored(colour));
        }
        }
    }

    FUZZ_CHECK(guarded.inBuffer() && guarded.guardsIntact());
    for (const QImage* image : {&qtImage, &guarded.image()})
        FUZZ_CHECK(image->width() == kPaneColumns && image->height() == kPaneRows &&
                   image->format() == QImage::Format_RGB32);
    for (int row = 0; row < kPaneRows; ++row)
        FUZZ_CHECK(std::memcmp(qtImage.constScanLine(row), guarded.image().constScanLine(row),
                               kPaneColumns * sizeof(QRgb)) == 0);
    return 0;
}
