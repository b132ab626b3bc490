// A spreadsheet's lines pasted into the Noise page's profile: texts made of numbers of any
// magnitude (prefixes, units, decimal commas, a spreadsheet's minus, infinities and NaN), words,
// the four separators, blanks and every line end, or any text at all. The rows hold trimmed,
// single-line cells, the first starting with a number; a profile whose rows all read passes the
// noise analysis's inputs only with finite levels and offsets above 0 that rise; and for a
// profile it passes, the page's own texts for the points read back to the very texts, row for
// row, heading rule and all.
#include "analysis/noise_inputs.h"
#include "document/pasted_table.h"
#include "document/quantity_text.h"
#include "fuzz_check.h"
#include "fuzzed_numbers.h"

#include <QString>

#include <array>
#include <cmath>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace {

using namespace marrowick;
using namespace marrowick::document;

constexpr int kMostTokens = 64;

std::string numberText(FuzzedDataProvider& input) {
    std::string text = input.ConsumeBool()
                           ? fuzz::ShortestText(fuzz::ConsumeAnyDouble(input))
                           : std::to_string(input.ConsumeIntegralInRange(-200, 200));
    if (input.ConsumeIntegralInRange(0, 7) == 0)
        if (const auto point = text.find('.'); point != std::string::npos)
            text[point] = ','; // a decimal comma, as a German spreadsheet writes it
    if (input.ConsumeIntegralInRange(0, 7) == 0 && !text.empty() && text[0] == '-')
        text.replace(0, 1, "\u2212");
    constexpr std::array<const char*, 10> kAfter = {"",   "k",       "M", "G",   " kHz",
                                                    "Hz", " dBc/Hz", "m", "4k7", " x"};
    return text + kAfter[input.ConsumeIntegralInRange<std::size_t>(0, kAfter.size() - 1)];
}

QString pastedText(FuzzedDataProvider& input) {
    if (input.ConsumeIntegralInRange(0, 7) == 0)
        return QString::fromStdString(input.ConsumeRandomLengthString(512));
    constexpr std::array<const char*, 12> kBetween = {"\t",   ";",  ",",    " ",   "  ",     "\n",
                                                      "\r\n", "\r", "\n\n", " \t", "Offset", "dBc"};
    std::string text;
    const int tokens = input.ConsumeIntegralInRange(0, kMostTokens);
    for (int i = 0; i < tokens; ++i)
        text += input.ConsumeBool()
                    ? numberText(input)
                    : kBetween[input.ConsumeIntegralInRange<std::size_t>(0, kBetween.size() - 1)];
    return QString::fromStdString(text);
}

void checkRows(const QString& text, const QList<QStringList>& rows) {
    qsizetype lines = 0;
    for (const QString& line : text.split(u'\n'))
        lines += line.trimmed().isEmpty() ? 0 : 1;
    FUZZ_CHECK(rows.size() <= lines);
    for (const QStringList& cells : rows) {
        FUZZ_CHECK(!cells.isEmpty());
        for (const QString& cell : cells)
            FUZZ_CHECK(cell == cell.trimmed() && !cell.contains(u'\n'));
    }
    FUZZ_CHECK(rows.isEmpty() || ReadTypedQuantity(rows.front().front(), QStringLiteral("Hz")));
}

/// The profile of `rows` as the page reads them; empty when a row is not two numbers.
std::optional<analysis::NoiseProfile> profileOf(const QList<QStringList>& rows) {
    analysis::NoiseProfile profile;
    for (const QStringList& cells : rows) {
        const auto point = ReadProfileRow(cells.value(0), cells.value(1));
        if (!point)
            return std::nullopt;
        profile.push_back(*point);
    }
    return profile;
}

/// What the page shows for `profile`, as a spreadsheet would copy it.
QString shownText(const analysis::NoiseProfile& profile) {
    QString text;
    for (const analysis::NoisePoint& point : profile)
        text += ProfileRowTexts(point).join(u'\t') + u'\n';
    return text;
}

/// Whether the noise analysis takes `profile`; when it does, every value is finite and the
/// offsets rise from above 0.
bool takenByTheAnalysis(const analysis::NoiseProfile& profile) {
    analysis::NoiseInputs inputs;
    inputs.vco = profile;
    if (analysis::NoiseInputsProblem(inputs))
        return false;
    double last = 0;
    for (const analysis::NoisePoint& point : profile) {
        FUZZ_CHECK(std::isfinite(point.offsetHz) && std::isfinite(point.dbcHz));
        FUZZ_CHECK(point.offsetHz > last);
        last = point.offsetHz;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const marrowick::fuzz::SlowestInput timer;
    FuzzedDataProvider input(data, size);
    const QString text = pastedText(input);
    const QList<QStringList> rows = PastedRows(text);
    checkRows(text, rows);
    const auto profile = profileOf(rows);
    if (!profile)
        return 0;
    // The page shows a profile the analysis takes (a design file's, the defaults) in its own
    // texts, which its rows must read back.
    if (!takenByTheAnalysis(*profile))
        return 0;
    const QString shown = shownText(*profile);
    const QList<QStringList> shownRows = PastedRows(shown);
    FUZZ_CHECK(shownRows.size() == qsizetype(profile->size()));
    for (const QStringList& cells : shownRows)
        FUZZ_CHECK(cells.size() == 2);
    const auto again = profileOf(shownRows);
    FUZZ_CHECK(again && shownText(*again) == shown);
    for (std::size_t i = 0; i < profile->size(); ++i) {
        const analysis::NoisePoint& before = (*profile)[i];
        const analysis::NoisePoint& after = (*again)[i];
        // The level's text is the shortest that reads back; the offset's has fifteen digits.
        FUZZ_CHECK(after.dbcHz == before.dbcHz);
        FUZZ_CHECK(std::fabs(after.offsetHz - before.offsetHz) <=
                   1e-14 * std::fabs(before.offsetHz));
    }
    return 0;
}
