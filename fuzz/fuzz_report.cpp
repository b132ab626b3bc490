// The design report, as text and as PDF, of a design with any name and inputs: box texts kept,
// of any magnitude or any bytes, any mode, order and detector, designed by formula or by margin
// (any gamma and ratios), named with long, multi-line texts of bidirectional controls, joiners,
// combining marks, lone surrogates and control characters, on either page and at any date. The
// result rows' tab text has its heading and one line a row, four cells each, the design's name
// among them with its line breaks and tabs made spaces. The PDF is refused only with a reason,
// for a design with a problem; else it is a whole PDF document, its header first and its end
// of file last. The tolerance run, the simulation and the sweep are left out, so each input
// stays within a second.
#include "design/default_inputs.h"
#include "document/design_report.h"
#include "document/result_rows.h"
#include "fuzz_check.h"
#include "fuzzed_numbers.h"
#include "report/plot_export.h"
#include "report/report_pdf.h"

#include <QDateTime>
#include <QGuiApplication>

#include <array>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace {

using namespace marrowick;
using namespace marrowick::document;

constexpr int kLongestName = 600;

/// What a name could hold that a layout or a PDF's strings could take amiss.
constexpr std::array<char16_t, 24> kAwkward = {
    u'\n',  u'\r',  u'\t',  0x0b,   0x00,   0x1b,   0x202e, 0x202d, 0x202a, 0x202c, 0x2066, 0x2069,
    0x200f, 0x200d, 0x0301, 0xd800, 0xdc00, 0xfeff, 0x2028, u'(',   u')',   u'\\',  0x05d0, 0x0627};

QString nameOf(FuzzedDataProvider& input) {
    QString name;
    const int length = input.ConsumeIntegralInRange(0, kLongestName);
    for (int i = 0; i < length && input.remaining_bytes() > 0; ++i) {
        switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0:
            name +=
                QChar(kAwkward[input.ConsumeIntegralInRange<std::size_t>(0, kAwkward.size() - 1)]);
            break;
        case 1:
            name += QChar(input.ConsumeIntegral<char16_t>());
            break;
        case 2: // a run of one letter: a word too long for any line
            name += QString(input.ConsumeIntegralInRange(1, 200), QChar(u'W'));
            break;
        default:
            name += QChar(u'a' + input.ConsumeIntegralInRange(0, 25));
        }
    }
    return name.left(qsizetype{kLongestName} * 4);
}

std::string boxText(FuzzedDataProvider& input, const std::string& sensible) {
    switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0:
    case 1:
        return sensible;
    case 2:
        return fuzz::ShortestText(std::stod(sensible) *
                                  fuzz::ConsumeMagnitudeBetween(input, 1e-3, 1e3));
    case 3:
        return fuzz::ShortestText(fuzz::ConsumeAnyDouble(input));
    default:
        return input.ConsumeRandomLengthString(24);
    }
}

DesignInput inputOf(FuzzedDataProvider& input) {
    DesignInput design;
    design.request = DefaultInputs();
    design.timeScale = kDefaultTimeScale;
    for (const InputBox& box : kInputBoxes) {
        std::string& text = InputText(design, box);
        text = boxText(input, text);
    }
    design.request.mode =
        input.ConsumeBool() ? DesignMode::FromLockTime : DesignMode::FromBandwidth;
    design.request.filterOrder =
        std::string(input.ConsumeBool() ? kSecondOrderFilter : kThirdOrderFilter);
    constexpr std::array<std::string_view, 3> kDetectors = {kPfdDetector, kJkFlipFlopDetector,
                                                            kExorDetector};
    design.request.detectorType = std::string(kDetectors[input.ConsumeIntegralInRange(0, 2)]);
    // By margin one time in four, not for no bytes: no bytes are the window's default design.
    if (input.ConsumeIntegralInRange(0, 3) == 3) {
        analysis::MarginInputs margin;
        margin.order = input.ConsumeIntegralInRange(2, 4);
        margin.crossoverHz = fuzz::ConsumeMagnitudeBetween(input, 1e2, 1e7);
        margin.phaseMarginDeg = input.ConsumeFloatingPointInRange(1.0, 89.0);
        margin.gamma = fuzz::ConsumeMagnitudeBetween(input, 1e-3, 1e3);
        margin.t31 = fuzz::ConsumeMagnitudeBetween(input, 1e-4, 2);
        margin.t43 = fuzz::ConsumeMagnitudeBetween(input, 1e-4, 2);
        design.byMargin = margin;
    }
    design.name = nameOf(input);
    return design;
}

void checkTabText(const DesignReport& report, const QList<ResultRow>& rows) {
    const QString text = ResultsTabText(rows);
    FUZZ_CHECK(text.endsWith(u'\n') && !text.contains(u'\r'));
    const QStringList lines = text.chopped(1).split(u'\n');
    FUZZ_CHECK(lines.size() == rows.size() + 1);
    FUZZ_CHECK(lines.front() == QStringLiteral("Section\tQuantity\tValue\tUnit"));
    for (const QString& line : lines)
        FUZZ_CHECK(line.count(u'\t') == 3);
    QString flatName = report.input.name;
    for (QChar& c : flatName)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    FUZZ_CHECK(report.input.name.isEmpty() ||
               lines.contains(QStringLiteral("Inputs\tDesign name\t") + flatName + u'\t'));
}

void checkPdf(const DesignReport& report, FuzzedDataProvider& input) {
    report::ReportOptions options;
    options.page = input.ConsumeBool() ? report::ReportPage::A4 : report::ReportPage::Letter;
    options.designName =
        report.input.name.isEmpty() ? QStringLiteral("Untitled design") : report.input.name;
    // Any moment from 1900 to 2100: the header writes it as yyyy-MM-dd HH:mm.
    options.date = QDateTime::fromMSecsSinceEpoch(
        input.ConsumeIntegralInRange<qint64>(-2'208'988'800'000, 4'102'444'800'000));
    // What the report refuses, as its header says: a problem, no analysis, or a time scale that
    // keeps the settling plot from being drawn.
    const bool refusable =
        !ProblemOf(report).isEmpty() || !report.analysis || !report.noise ||
        (!report.byMargin && !report::PlotProblem(PlotKind::SettlingPlot, report).isEmpty());
    QString error;
    const auto pdf = report::ReportPdf(report, options, error);
    FUZZ_CHECK(pdf.has_value() != refusable);
    if (!pdf) {
        FUZZ_CHECK(!error.isEmpty());
        return;
    }
    FUZZ_CHECK(pdf->startsWith("%PDF-1."));
    FUZZ_CHECK(pdf->trimmed().endsWith("%%EOF"));
    FUZZ_CHECK(pdf->contains("/Type /Page\n") || pdf->contains("/Type /Page "));
}

QGuiApplication* guiApplication = nullptr;

/// The PDF's text needs fonts, which a QGuiApplication on the offscreen platform gives; one for
/// the process, deleted at exit before the leak check, so that the font caches it holds are
/// freed with it.
void startGuiApplication() {
    static int argc = 1;
    static std::array<char*, 2> argv = {const_cast<char*>("fuzz_report"), nullptr};
    if (guiApplication)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    guiApplication = new QGuiApplication(argc, argv.data());
    std::atexit([] {
        delete guiApplication;
        guiApplication = nullptr;
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    startGuiApplication();
    const marrowick::fuzz::SlowestInput timer;
    FuzzedDataProvider input(data, size);
    const DesignReport report = RunDesign(inputOf(input), MonteCarloRun::Never,
                                          BandwidthSweepRun::Never, SimulationRun::Never);
    const QList<ResultRow> rows = ResultRows(report);
    checkTabText(report, rows);
    checkPdf(report, input);
    return 0;
}
