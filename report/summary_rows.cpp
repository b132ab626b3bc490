/*
 * Builds the table that sets each requested figure beside the built loop's and judges it against a
 * limit. SummaryRows pairs figures, limits and formatters, and rowOf makes each row, so the pass
 * rule sits in one place. Figures stay optional throughout, which lets a missing one still be
 * judged.
 */
#include "report/summary_rows.h"

#include "document/quantity_text.h"

#include <functional>

namespace marrowick::report {

namespace {

using Format = std::function<QString(const std::optional<double>&)>;

QString seconds(const std::optional<double>& value) {
    return QuantityText(value, QStringLiteral("s"));
}
QString hertz(const std::optional<double>& value) {
    return HertzText(value);
}
QString degrees(const std::optional<double>& value) {
    return DegreesText(value);
}
QString decibels(const std::optional<double>& value) {
    return FixedText(value, QStringLiteral("dB"), 2);
}
QString dbc(const std::optional<double>& value) {
    return FixedText(value, QStringLiteral("dBc"));
}
// JitterText is handed a plain number, so the empty case is answered here before the dereference.
QString jitter(const std::optional<double>& fs) {
    return fs ? JitterText(*fs) : kNoValue;
}

/// A row whose figure must stay at or above (`least`) or at or below its limit.
SummaryRow rowOf(const QString& quantity, const std::optional<double>& asked,
                 const std::optional<double>& built, const std::optional<double>& limit, bool least,
                 const Format& format) {
    SummaryRow row{quantity, asked ? format(asked) : kNoValue, {}, format(built)};
    // Without a limit the verdict stays None, even when a target was asked for.
    if (!limit)
        return row;
    row.limit = (least ? QStringLiteral("\u2265 ") : QStringLiteral("\u2264 ")) + format(limit);
    // The raw figures are compared, not their rounded texts, and equality passes: a margin of 30
    // against a least of 30 is kept. A missing figure makes this false, so it fails.
    const bool kept = built && (least ? *built >= *limit : *built <= *limit);
    row.verdict = kept ? Verdict::Pass : Verdict::Fail;
    return row;
}

} // namespace

std::vector<SummaryRow> SummaryRows(const SummaryFigures& f, const SummaryLimits& l) {
    // Phase margin alone has a lower limit; the other limits are upper ones. Bandwidth has none,
    // so it gets no verdict, and peaking, spur and jitter have no target to show as asked.
    std::vector<SummaryRow> rows{
        rowOf(QStringLiteral("Lock time"), f.lockTimeGivenS, f.lockTimeS, l.mostLockTimeS, false,
              seconds),
        rowOf(QStringLiteral("-3 dB bandwidth"), f.bandwidthGivenHz, f.bandwidthHz, {}, false,
              hertz),
        rowOf(QStringLiteral("Crossover"), f.crossoverGivenHz, f.crossoverHz, l.mostCrossoverHz,
              false, hertz),
        rowOf(QStringLiteral("Phase margin"), f.phaseMarginGivenDeg, f.phaseMarginDeg,
              l.leastPhaseMarginDeg, true, degrees),
        rowOf(QStringLiteral("Closed-loop peaking"), {}, f.peakingDb, l.mostPeakingDb, false,
              decibels),
        rowOf(QStringLiteral("Reference spur"), {}, f.referenceSpurDbc, l.mostReferenceSpurDbc,
              false, dbc),
        rowOf(QStringLiteral("RMS jitter"), {}, f.rmsJitterFs, l.mostRmsJitterFs, false, jitter),
    };
    return rows;
}

QString VerdictText(Verdict verdict) {
    switch (verdict) {
    case Verdict::Pass:
        return QStringLiteral("pass");
    case Verdict::Fail:
        return QStringLiteral("FAIL");
    // None leaves the switch for the empty text below.
    case Verdict::None:
        break;
    }
    return {};
}

} // namespace marrowick::report
