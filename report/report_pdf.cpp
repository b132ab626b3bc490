// The design report drawn with QPainter on Qt's PDF writer. The document is laid out first, block
// by block onto pages, so that each page's footer can count them all; then every page is drawn.
#include "report/report_pdf.h"

#include "analysis/design_checks.h"
#include "design/input_checks.h"
#include "document/bidi_controls.h"
#include "document/quantity_text.h"
#include "document/result_rows.h"
#include "document/whole_file.h"
#include "render/chart_picture.h"
#include "render/labelled_pane.h"
#include "render/pane_picture.h"
#include "report/filter_schematic.h"
#include "report/plot_export.h"
#include "report/report_rows.h"
#include "report/summary_rows.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace marrowick::report {

using namespace marrowick::document;

namespace {

/// The writer's dots per inch: the painter's unit is one dot.
constexpr int kDotsPerInch = 300;
constexpr double kMarginMm = 15;
constexpr double kHeaderMm = 9; ///< the header line and its rule, above the page's blocks
constexpr double kFooterMm = 8; ///< the page number, below them
constexpr double kGapMm = 2.5;  ///< between blocks
constexpr double kCellPadMm = 0.6;

double dots(double millimetres) {
    return millimetres / 25.4 * kDotsPerInch;
}

/// The report's face, without ligatures: the PDF's text reads back ("fi", not one glyph) as the
/// rows hold it.
QFont face(double points, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

/// Something drawn on a page at a height it knows beforehand.
struct Block {
    double height = 0;
    std::function<void(QPainter&, double top)> draw;
    double spaceAfter = dots(kGapMm);
};

/// A text broken into the lines a width holds, each drawn from its baseline.
struct TextLines {
    std::vector<QString> lines; ///< at least one, empty for an empty text
    double lineHeight = 0;
    double ascent = 0;
};

/// `text` without its directional controls, its line breaks kept and broken at spaces, or inside
/// a word longer than `width`, so that no line runs past it.
TextLines wrappedLines(const QFont& font, const QString& text, double width,
                       const QPaintDevice& device) {
    QString laidOut = document::WithoutBidiControls(text);
    laidOut.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laidOut, font, &device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    TextLines wrapped;
    const QFontMetricsF metrics(font, &device);
    wrapped.lineHeight = metrics.lineSpacing();
    wrapped.ascent = metrics.ascent();
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString part = laidOut.mid(line.textStart(), line.textLength());
        part.remove(QChar::LineSeparator);
        while (!part.isEmpty() && part.back().isSpace())
            part.chop(1);
        wrapped.lines.push_back(part);
    }
    layout.endLayout();
    if (wrapped.lines.empty())
        wrapped.lines.emplace_back();
    return wrapped;
}

/// The blocks placed on pages, top to bottom, a page begun where the next does not fit.
class PageFlow {
public:
    explicit PageFlow(double pageHeight)
        : m_height(pageHeight) {}

    /// Places `block`; on a page of its own begun for it, `heading` goes first (a table's
    /// column heads again).
    void place(const Block& block, const Block* heading = nullptr) {
        if (m_pages.empty() || (m_y + block.height > m_height && m_y > 0)) {
            m_pages.emplace_back();
            m_y = 0;
            if (heading && m_started)
                put(*heading);
        }
        put(block);
        m_started = true;
    }
    /// Ends the page: the next block starts a new one.
    void breakPage() { m_y = m_height + 1; }
    /// Space below the last block, where it is not the page's end.
    void space(double height) { m_y += height; }
    /// A block that follows starts a flow of its own: no heading is repeated before it.
    void startSection() { m_started = false; }
    double height() const { return m_height; }

    const std::vector<std::vector<std::pair<double, Block>>>& pages() const { return m_pages; }

private:
    void put(const Block& block) {
        m_pages.back().emplace_back(m_y, block);
        m_y += block.height + block.spaceAfter;
    }

    double m_height;
    double m_y = 0;
    bool m_started = false;
    std::vector<std::vector<std::pair<double, Block>>> m_pages;
};

/// A table's columns: their heads and their shares of the text's width.
struct Columns {
    std::vector<QString> heads;
    std::vector<double> shares;
};

class ReportLayout {
public:
    ReportLayout(QPaintDevice& device, double width, double height)
        : m_device(device)
        , m_width(width)
        , m_flow(height) {}

    /// The report's title and the design's summary below it, broken over pages where a name
    /// runs to more lines than a page holds.
    void title(const QString& text, const QString& summary) {
        paragraph(face(16, true), text, dots(1.5));
        paragraph(face(9.5), summary, dots(kGapMm));
    }

    /// A section of rows as a table under its heading; the heading comes again, "continued",
    /// above the rows a page break leaves.
    void table(const QString& section, const Columns& columns,
               const std::vector<QStringList>& rows) {
        m_flow.startSection();
        const std::vector<double> lefts = leftsOf(columns);
        const Block heading = headingBlock(section, &columns);
        const Block continued = headingBlock(section + QStringLiteral(" (continued)"), &columns);
        // Each slice of a row fits a page below either heading.
        const double room = m_flow.height() - std::max(heading.height, continued.height);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::vector<Block> slices = rowSlices(rows[i], lefts, i % 2 == 1, room);
            if (i == 0) {
                // The heading and the first row stay together.
                const Block first = slices.front();
                slices.front() = {heading.height + first.height,
                                  [heading, first](QPainter& painter, double top) {
                                      heading.draw(painter, top);
                                      first.draw(painter, top + heading.height);
                                  },
                                  0};
            }
            for (const Block& slice : slices)
                m_flow.place(slice, &continued);
        }
        m_flow.space(dots(kGapMm));
    }

    /// A figure drawn by `draw` in a box of `size` (its unit a pixel of the picture it would be),
    /// `widthMm` wide at most and no taller than half a page, with its caption. It is drawn on
    /// the page as vectors, clipped to its box.
    void figure(QSize size, const std::function<void(QPainter&)>& draw, const QString& caption,
                double widthMm) {
        m_flow.startSection();
        const QFont font = face(8.5);
        const double captionHeight = textHeight(font, caption, m_width);
        const double half = (m_flow.height() - 2 * (captionHeight + dots(2 * kGapMm))) / 2;
        const double aspect = double(size.height()) / std::max(1, size.width());
        const double width = std::min({dots(widthMm), m_width, half / aspect});
        const double pictureHeight = width * aspect;
        const double height = pictureHeight + dots(1) + captionHeight + dots(kGapMm);
        m_flow.place({height, [=, this](QPainter& painter, double top) {
                          const QRectF target((m_width - width) / 2, top, width, pictureHeight);
                          painter.save();
                          painter.setClipRect(target, Qt::IntersectClip);
                          painter.translate(target.topLeft());
                          painter.scale(width / std::max(1, size.width()),
                                        pictureHeight / std::max(1, size.height()));
                          draw(painter);
                          painter.restore();
                          painter.setPen(QColor(0x90, 0x90, 0x90));
                          painter.setBrush(Qt::NoBrush);
                          painter.drawRect(target);
                          painter.setPen(Qt::black);
                          painter.setFont(font);
                          painter.drawText(
                              QRectF(0, top + pictureHeight + dots(1), m_width, captionHeight),
                              Qt::AlignHCenter | Qt::TextWordWrap, caption);
                      }});
    }

    void heading(const QString& text) {
        m_flow.startSection();
        m_flow.place(headingBlock(text));
    }
    /// A drawing of a height known beforehand, across the text's width.
    void drawing(double height, const std::function<void(QPainter&, const QRectF&)>& draw) {
        m_flow.startSection();
        const double width = m_width;
        m_flow.place({height, [=](QPainter& painter, double top) {
                          draw(painter, QRectF(0, top, width, height));
                      }});
    }
    /// `text` across the page in the report's face.
    void text(const QString& text) { paragraph(face(9.5), text, dots(kGapMm)); }
    double width() const { return m_width; }
    void breakPage() { m_flow.breakPage(); }
    const PageFlow& flow() const { return m_flow; }

private:
    double textHeight(const QFont& font, const QString& text, double width) const {
        const QFontMetricsF metrics(font, &m_device);
        return metrics
            .boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap | Qt::AlignLeft, text)
            .height();
    }

    /// The columns' left edges, and the text's right edge after them.
    std::vector<double> leftsOf(const Columns& columns) const {
        std::vector<double> lefts;
        double left = 0;
        for (const double share : columns.shares) {
            lefts.push_back(left);
            left += share * m_width;
        }
        lefts.push_back(m_width);
        return lefts;
    }

    /// A section's heading and, for a table, its column heads.
    Block headingBlock(const QString& text, const Columns* table = nullptr) const {
        const bool columnHeads = table != nullptr;
        const QFont bold = face(11, true);
        const QFont heads = face(8, true);
        const double textLine = textHeight(bold, text, m_width);
        const double headLine = columnHeads ? textHeight(heads, QStringLiteral("Q"), m_width) : 0;
        const double height = textLine + (columnHeads ? dots(1) + headLine + dots(0.8) : 0);
        const std::vector<double> columns = table ? leftsOf(*table) : std::vector<double>{};
        const std::vector<QString> names = table ? table->heads : std::vector<QString>{};
        const double width = m_width;
        return {height,
                [=](QPainter& painter, double top) {
                    painter.setFont(bold);
                    painter.setPen(QColor(0x80, 0x00, 0x00));
                    painter.drawText(QRectF(0, top, width, textLine), Qt::AlignLeft, text);
                    painter.setPen(Qt::black);
                    if (!columnHeads)
                        return;
                    const double y = top + textLine + dots(1);
                    painter.setFont(heads);
                    for (std::size_t c = 0; c < names.size(); ++c)
                        painter.drawText(QRectF(columns[c] + dots(kCellPadMm), y,
                                                columns[c + 1] - columns[c], headLine),
                                         Qt::AlignLeft, names[c]);
                    painter.drawLine(QPointF(0, y + headLine + dots(0.4)),
                                     QPointF(width, y + headLine + dots(0.4)));
                },
                columnHeads ? 0 : dots(kGapMm)};
    }

    /// `text` in `font` across the page, its lines placed as blocks of as many as a page holds,
    /// `spaceAfter` below the last.
    void paragraph(const QFont& font, const QString& text, double spaceAfter) {
        const TextLines wrapped = wrappedLines(font, text, m_width, m_device);
        const auto perPage = linesPerPage(wrapped.lineHeight, m_flow.height());
        for (std::size_t first = 0; first < wrapped.lines.size(); first += perPage) {
            const std::size_t count = std::min(perPage, wrapped.lines.size() - first);
            m_flow.place({double(count) * wrapped.lineHeight,
                          [=](QPainter& painter, double top) {
                              painter.setFont(font);
                              for (std::size_t i = 0; i < count; ++i)
                                  painter.drawText(QPointF(0, top + wrapped.ascent +
                                                                  double(i) * wrapped.lineHeight),
                                                   wrapped.lines[first + i]);
                          },
                          first + count < wrapped.lines.size() ? 0 : spaceAfter});
        }
    }

    /// How many lines of `lineHeight` fit in `room`: one at least.
    static std::size_t linesPerPage(double lineHeight, double room) {
        return std::size_t(std::max(1.0, std::floor(room / lineHeight)));
    }

    /// A row as blocks no taller than `room`, each with the next lines of every cell; its last
    /// cell spans the columns left.
    std::vector<Block> rowSlices(const QStringList& row, const std::vector<double>& lefts,
                                 bool shaded, double room) const {
        const QFont font = face(8.5);
        const double pad = dots(kCellPadMm);
        struct Cell {
            QString text;
            std::size_t from, to;
        };
        std::vector<Cell> given;
        const std::size_t columnCount = lefts.size() - 1;
        for (qsizetype c = 0; c < row.size() && std::size_t(c) < columnCount; ++c)
            given.push_back(
                {row[c], std::size_t(c), c + 1 == row.size() ? columnCount : std::size_t(c) + 1});
        struct LaidOutCell {
            double left;
            TextLines text;
            bool failed; ///< a limit not kept, in red
        };
        std::vector<LaidOutCell> cells;
        std::size_t lineCount = 0;
        for (const Cell& cell : given) {
            const double left = lefts[cell.from] + pad;
            const double width = lefts[cell.to] - lefts[cell.from] - 2 * pad;
            cells.push_back({left, wrappedLines(font, cell.text, width, m_device),
                             cell.text == VerdictText(Verdict::Fail)});
            lineCount = std::max(lineCount, cells.back().text.lines.size());
        }
        const TextLines& any = cells.front().text;
        const std::size_t perSlice = linesPerPage(any.lineHeight, room - 2 * pad);
        const double width = m_width;
        std::vector<Block> slices;
        for (std::size_t first = 0; first < lineCount; first += perSlice) {
            const std::size_t count = std::min(perSlice, lineCount - first);
            const double height = double(count) * any.lineHeight + 2 * pad;
            slices.push_back(
                {height,
                 [=](QPainter& painter, double top) {
                     if (shaded)
                         painter.fillRect(QRectF(0, top, width, height), QColor(0xf2, 0xf2, 0xf2));
                     painter.setFont(font);
                     for (const LaidOutCell& cell : cells) {
                         painter.setPen(cell.failed ? QColor(0xc0, 0x00, 0x00) : Qt::black);
                         for (std::size_t i = first;
                              i < first + count && i < cell.text.lines.size(); ++i)
                             painter.drawText(
                                 QPointF(cell.left, top + pad + cell.text.ascent +
                                                        double(i - first) * cell.text.lineHeight),
                                 cell.text.lines[i]);
                     }
                     painter.setPen(Qt::black);
                 },
                 0});
        }
        return slices;
    }

    QPaintDevice& m_device;
    double m_width;
    PageFlow m_flow;
};

/// Draws the pane as the window shows it, its labels and time scale on it, in the pane's pixels.
std::function<void(QPainter&)> paneFigure(PlotKind kind, const DesignReport& report) {
    return [kind, &report](QPainter& painter) {
        LoopDesign design = report.design;
        // The time scale is read as the settling plot's button reads it; ReportPdf checked it.
        if (kind == PlotKind::SettlingPlot)
            CheckTimeScale(report.input.timeScale, design);
        DrawLabelledPane(painter, kind, design, report.input.request.filterOrder,
                         {QString::fromStdString(report.input.timeScale)});
    };
}

/// "Second-order filter, PFD detector, lock time given; N = 2500": the design in one line.
QString summaryOf(const DesignReport& report) {
    const CalculateRequest& request = report.input.request;
    const int order = report.order();
    return QStringLiteral("%1, detector %2, %3 given: N = %4, reference %5, Kvco %6, jump %7 to "
                          "within %8.")
        .arg(order == 2   ? QStringLiteral("Second-order filter")
             : order == 3 ? QStringLiteral("Third-order filter")
                          : QStringLiteral("Fourth-order filter"),
             QString::fromStdString(request.detectorType).simplified(),
             report.byMargin                             ? QStringLiteral("crossover and margin")
             : request.mode == DesignMode::FromBandwidth ? QStringLiteral("bandwidth")
                                                         : QStringLiteral("lock time"),
             QString::number(report.design.DivideRatio, 'g', 10),
             QuantityText(report.design.RefFreq, QStringLiteral("Hz")),
             QuantityText(report.design.VcoGain, QStringLiteral("Hz/V")),
             QuantityText(report.design.FreqStep, QStringLiteral("Hz")),
             QuantityText(report.design.FreqTolerance, QStringLiteral("Hz")));
}

/// What was given of the loop and what the fitted loop does.
SummaryFigures summaryFiguresOf(const DesignReport& report) {
    SummaryFigures figures;
    if (report.byMargin) {
        figures.crossoverGivenHz = report.byMargin->inputs.crossoverHz;
        figures.phaseMarginGivenDeg = report.byMargin->inputs.phaseMarginDeg;
    } else if (report.input.request.mode == DesignMode::FromBandwidth) {
        figures.bandwidthGivenHz = report.design.Bandwidth3dB;
    } else {
        figures.lockTimeGivenS = report.design.LockTime;
    }
    const analysis::LoopFigures& built = report.analysis->report.fitted;
    figures.lockTimeS = built.settles ? built.lockTimeS : std::nullopt;
    if (const auto& f = built.frequency) {
        figures.bandwidthHz = f->bandwidth3dBHz;
        figures.crossoverHz = f->crossoverHz;
        figures.phaseMarginDeg = f->phaseMarginDeg;
        figures.peakingDb = f->peakingDb;
    }
    if (report.noise) {
        figures.referenceSpurDbc = report.noise->spursDbc[0];
        figures.rmsJitterFs = report.noise->total.rmsJitterFs;
    }
    return figures;
}

/// The limits the fitted loop is held to: the requirements the yield and the JSON judge (the
/// window's lock time and the margin threshold where none is asked), and the checks' crossover.
SummaryLimits summaryLimitsOf(const DesignReport& report) {
    const analysis::Requirements& asked = report.requirements;
    SummaryLimits limits;
    limits.leastPhaseMarginDeg =
        asked.phaseMarginDeg.value_or(report.input.analysis.marginThresholdDeg);
    limits.mostCrossoverHz = analysis::kCrossoverPerReference * report.design.RefFreq;
    limits.mostLockTimeS = asked.lockTimeS;
    limits.mostPeakingDb = asked.peakingDb;
    limits.mostReferenceSpurDbc = asked.spurDbc;
    limits.mostRmsJitterFs = asked.jitterFs;
    return limits;
}

const Columns kSummaryColumns{{QStringLiteral("Figure"), QStringLiteral("Asked"),
                               QStringLiteral("Limit"), QStringLiteral("Built (fitted parts)"),
                               QStringLiteral("Verdict")},
                              {0.26, 0.18, 0.18, 0.24, 0.14}};

std::vector<QStringList> summaryTable(const DesignReport& report) {
    std::vector<QStringList> rows;
    for (const SummaryRow& row : SummaryRows(summaryFiguresOf(report), summaryLimitsOf(report)))
        rows.push_back({row.quantity, row.asked, row.limit, row.built, VerdictText(row.verdict)});
    return rows;
}

Columns partsColumns(const DesignReport& report) {
    return {{QStringLiteral("Part"), QStringLiteral("Exact"),
             report.series ? QStringLiteral("Series %1").arg(SeriesText(*report.series))
                           : QStringLiteral("Series (none)"),
             QStringLiteral("Fitted"), QStringLiteral("Tolerance")},
            {0.14, 0.22, 0.22, 0.22, 0.20}};
}

/// The parts list: designator, exact, series and fitted values, tolerance.
std::vector<QStringList> partsTable(const DesignReport& report) {
    const analysis::Tolerances& tolerances = report.input.analysis.tolerances;
    std::vector<QStringList> rows;
    for (const analysis::PartRow& part : report.analysis->parts) {
        const QString unit = part.capacitor ? QStringLiteral("F") : QStringLiteral("\u03a9");
        const double percent =
            part.capacitor ? tolerances.capacitorPercent : tolerances.resistorPercent;
        rows.push_back({QString::fromStdString(part.name), QuantityText(part.designed, unit),
                        QuantityText(part.series, unit),
                        QuantityText(part.fitted, unit) +
                            (part.fittedGiven ? QStringLiteral(" (given)") : QString()),
                        QStringLiteral("\u00b1%1 %").arg(percent, 0, 'g', 3)});
    }
    return rows;
}

const Columns kRowColumns{{QStringLiteral("Quantity"), QStringLiteral("Value")}, {0.55, 0.45}};

struct PaneFigure {
    PlotKind kind;
    const char* caption;
};

constexpr PaneFigure kPaneFigures[] = {
    {PlotKind::ClosedLoopPlot, "The closed-loop gain, as the window's pane shows it"},
    {PlotKind::SettlingPlot, "The settling of the output frequency, as the window's pane shows it"},
    {PlotKind::OpenLoopPlot, "The open-loop gain and phase, as the window's pane shows it"},
};

/// The charts of the Analysis window the report shows; the simulated jump where it ran.
std::vector<charts::ChartKind> chartsOf(const DesignReport& report) {
    std::vector<charts::ChartKind> kinds{charts::ChartKind::OpenLoop, charts::ChartKind::ClosedLoop,
                                         charts::ChartKind::Lock, charts::ChartKind::PhaseNoise};
    if (report.simulation)
        kinds.push_back(charts::ChartKind::LockSimulation);
    return kinds;
}

/// The header's text on one line of the page's width: the design's name on one line, shortened
/// in its middle where it is too long.
QString headerOf(const ReportOptions& options, const QFont& font, const QPaintDevice& device,
                 double width) {
    const QString before = QStringLiteral("Marrowick design report - ");
    const QString after =
        QStringLiteral(" - %1").arg(options.date.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    const QFontMetricsF metrics(font, &device);
    const QString name =
        metrics.elidedText(document::WithoutBidiControls(options.designName).simplified(),
                           Qt::ElideMiddle, width - metrics.horizontalAdvance(before + after));
    return before + name + after;
}

} // namespace

bool DrawReport(QPaintDevice& device, const std::function<bool()>& newPage,
                const DesignReport& report, const ReportOptions& options) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double width = device.width();
    const double top = dots(kHeaderMm);
    const double bodyHeight = device.height() - top - dots(kFooterMm);
    const QString header = headerOf(options, face(8), device, width);
    ReportLayout layout(device, width, bodyHeight);

    layout.title(QStringLiteral("Design report: %1").arg(options.designName), summaryOf(report));
    layout.table(QStringLiteral("Summary: asked and built"), kSummaryColumns, summaryTable(report));
    layout.heading(QStringLiteral("Loop filter as fitted"));
    const FilterParts& fitted = report.analysis->fitted;
    const double schematicWidth = std::min(width, dots(160));
    layout.drawing(FilterSchematicHeight(schematicWidth),
                   [fitted, schematicWidth, width](QPainter& onPage, const QRectF& area) {
                       DrawFilterSchematic(onPage,
                                           QRectF(area.left() + (width - schematicWidth) / 2,
                                                  area.top(), schematicWidth, area.height()),
                                           fitted, face(8.5));
                   });
    layout.table(QStringLiteral("Parts list"), partsColumns(report), partsTable(report));

    layout.breakPage();
    const QList<ResultRow> rows = ReportRows(ResultRows(report, options.inputName));
    for (qsizetype first = 0; first < rows.size();) {
        qsizetype end = first;
        std::vector<QStringList> cells;
        for (; end < rows.size() && rows[end].section == rows[first].section; ++end)
            cells.push_back({rows[end].name, rows[end].value});
        layout.table(rows[first].section, kRowColumns, cells);
        first = end;
    }

    int number = 0;
    const auto caption = [&](const QString& text) {
        return QStringLiteral("Figure %1. %2").arg(++number).arg(text);
    };
    // The window's panes draw its formulas' design, which a design by margin is not.
    if (!report.byMargin) {
        layout.breakPage();
        layout.heading(QStringLiteral("Plots"));
        for (const PaneFigure& pane : kPaneFigures)
            layout.figure(kPanePictureSize, paneFigure(pane.kind, report),
                          caption(QLatin1String(pane.caption)), 120);
    }
    layout.breakPage();
    layout.heading(QStringLiteral("The loop as built"));
    for (const charts::ChartKind kind : chartsOf(report)) {
        auto chart = std::make_shared<const charts::ChartData>(BuildChart(kind, report));
        layout.figure(
            kChartPictureSize,
            [chart](QPainter& onPage) {
                DrawChart(onPage, *chart, kChartPictureSize, ChartOutput::VectorPage);
            },
            caption(QString::fromStdString(chart->title)), 180);
    }

    const auto& pages = layout.flow().pages();
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0 && !newPage())
            return false;
        painter.setPen(Qt::black);
        painter.setFont(face(8));
        painter.drawText(QRectF(0, 0, width, top - dots(2)), Qt::AlignLeft | Qt::AlignBottom,
                         header);
        painter.drawLine(QPointF(0, top - dots(1.2)), QPointF(width, top - dots(1.2)));
        for (const auto& [y, block] : pages[p]) {
            painter.setPen(Qt::black);
            block.draw(painter, top + y);
        }
        painter.setPen(Qt::black);
        painter.setFont(face(8));
        painter.drawText(QRectF(0, device.height() - dots(kFooterMm) + dots(2), width,
                                dots(kFooterMm) - dots(2)),
                         Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size()));
    }
    return painter.end();
}

std::optional<QByteArray> ReportPdf(const DesignReport& report, const ReportOptions& options,
                                    QString& error) {
    if (const QString problem = ProblemOf(report, options.inputName); !problem.isEmpty()) {
        error = problem;
        return std::nullopt;
    }
    if (!report.analysis || !report.noise) {
        error = QStringLiteral("the design has not been analysed as built");
        return std::nullopt;
    }
    if (const QString problem =
            report.byMargin ? QString() : PlotProblem(PlotKind::SettlingPlot, report);
        !problem.isEmpty()) {
        error = problem;
        return std::nullopt;
    }
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kDotsPerInch);
        writer.setTitle(QStringLiteral("Marrowick design report - %1")
                            .arg(document::WithoutBidiControls(options.designName).simplified()));
        writer.setCreator(QStringLiteral("Marrowick"));
        writer.setPageLayout(QPageLayout(
            QPageSize(options.page == ReportPage::Letter ? QPageSize::Letter : QPageSize::A4),
            QPageLayout::Portrait, QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
            QPageLayout::Millimeter));
        if (!DrawReport(
                writer, [&writer] { return writer.newPage(); }, report, options)) {
            error = QStringLiteral("the PDF writer could not draw the report");
            return std::nullopt;
        }
    }
    return pdf;
}

bool WriteReportPdf(const DesignReport& report, const ReportOptions& options, const QString& path,
                    QString& error) {
    const auto pdf = ReportPdf(report, options, error);
    if (!pdf)
        return false;
    QString why;
    if (!WriteWholeFile(path, *pdf, why)) {
        error = QStringLiteral("cannot write %1: %2").arg(path, why);
        return false;
    }
    return true;
}

} // namespace marrowick::report
