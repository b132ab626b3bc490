// A design's inputs from option or key names: the catalogue's boxes, the two lists, a name.
#include "document/design_input.h"

#include "design/constants.h"
#include "design/default_inputs.h"

#include <QStringList>

namespace marrowick::document {

namespace {

// The short keys are compared trimmed and in lower case, so " PFD " is taken; the list's own texts
// must match the value as it was given, spaces and case included. The result is the list's text
// whichever form came in, so the request holds the same text the window would.
std::optional<std::string> detectorText(const QString& value) {
    const QString key = value.trimmed().toLower();
    if (key == "pfd" || value == QString::fromLatin1(kPfdDetector.data()))
        return std::string(kPfdDetector);
    if (key == "jk-ff" || key == "jk" || value == QString::fromLatin1(kJkFlipFlopDetector.data()))
        return std::string(kJkFlipFlopDetector);
    if (key == "exor" || value == QString::fromLatin1(kExorDetector.data()))
        return std::string(kExorDetector);
    return std::nullopt;
}

/// The order `values` give (2, 3 or 4), the window's where none; empty, with `error` set, for
/// a text that is none of them.
std::optional<int> orderOf(const QMap<QString, QString>& values, const std::string& window,
                           QString& error) {
    // With no order given, any window text other than the third order's counts as 2.
    if (!values.contains(kOrderOption))
        return window == kThirdOrderFilter ? 3 : 2;
    const auto order = MarginOrderOf(values.value(kOrderOption));
    if (!order)
        error = QStringLiteral("order \"%1\" is none of 2, 3 and 4 (4 with method margin)")
                    .arg(values.value(kOrderOption));
    return order;
}

} // namespace

// Names are checked before a value is read, and the order before the margin inputs, whose reading
// depends on it. A failure returns at once, so `error` tells of the first problem found.
std::optional<DesignInput> DesignInputFrom(const QMap<QString, QString>& values, QString& error) {
    DesignInput input;
    input.request = DefaultInputs();
    input.timeScale = kDefaultTimeScale;

    QStringList known{kDetectorOption, kOrderOption, kNameOption};
    known << MarginKeys();
    for (const InputBox& box : kInputBoxes)
        known << QText(box.option);
    // The map runs in key order, so of several unknown names the error gives the one that sorts
    // first.
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!known.contains(it.key())) {
            error = QStringLiteral("unknown design value \"%1\"").arg(it.key());
            return std::nullopt;
        }
    }

    // The texts go in as given, without being read as numbers here; a box not named keeps its
    // default.
    for (const InputBox& box : kInputBoxes)
        if (const QString option = QText(box.option); values.contains(option))
            InputText(input, box) = values.value(option).toStdString();

    const auto order = orderOf(values, input.request.filterOrder, error);
    if (!order)
        return std::nullopt;
    const auto margin = ReadMarginValues(values, *order, error);
    if (!margin)
        return std::nullopt;
    // The order's reading takes 4 whatever the method, so the pairing with method margin has to be
    // checked here, once both are known.
    if (*order == 4 && !margin->byMargin) {
        error = QStringLiteral("order 4 is the margin design's alone: give method margin "
                               "(--method margin) with its crossover and phase margin");
        return std::nullopt;
    }
    // Calculate runs for the record's gains: a fourth order by margin on the window's third.
    input.request.filterOrder = *order == 2 ? kSecondOrderFilter : kThirdOrderFilter;
    // The inputs go to one of the two places and not both: `byMargin` makes the margin design the
    // design itself, `analysis.margin` sets it beside the formula's.
    if (margin->byMargin)
        input.byMargin = margin->inputs;
    else
        input.analysis.margin = margin->inputs;

    const QString lockTimeOption = QText(InputBoxNamed(boxes::kLockTime).option);
    const QString bandwidthOption = QText(InputBoxNamed(boxes::kBandwidth).option);
    // A design by margin with neither value counts as giving the lock time, so Calculate runs on
    // the default text. With the bandwidth alone, `lockTime` stays false and the bandwidth is
    // used.
    const bool bandwidth = values.contains(bandwidthOption);
    const bool lockTime = values.contains(lockTimeOption) || (margin->byMargin && !bandwidth);
    // Equal flags mean both or neither: a design by margin that names both is refused too.
    if (lockTime == bandwidth) {
        error = QStringLiteral("give either the lock time (%1) or the bandwidth (%2), not %3")
                    .arg(lockTimeOption, bandwidthOption,
                         lockTime ? QStringLiteral("both") : QStringLiteral("neither"));
        return std::nullopt;
    }
    input.request.mode = lockTime ? DesignMode::FromLockTime : DesignMode::FromBandwidth;

    if (values.contains(kDetectorOption)) {
        const auto detector = detectorText(values.value(kDetectorOption));
        if (!detector) {
            error = QStringLiteral("detector \"%1\" is none of pfd, jk-ff, exor")
                        .arg(values.value(kDetectorOption));
            return std::nullopt;
        }
        input.request.detectorType = *detector;
    }
    input.name = values.value(kNameOption);
    return input;
}

QString OptionForBox(std::string_view box) {
    if (const InputBox* input = FindInputBox(box))
        return QStringLiteral("--") + QText(input->option);
    return {};
}

// A problem whose box is not in the catalogue has no option to name, and its message stands alone.
QString ProblemText(const InputProblem& problem) {
    QString text = QString::fromStdString(problem.message);
    const QString option = OptionForBox(problem.box);
    if (!option.isEmpty())
        text += QStringLiteral(" (%1 %2)").arg(QString::fromStdString(problem.box), option);
    return text;
}

// The one box Calculate does not read is the time scale's.
const std::string& InputText(const DesignInput& input, const InputBox& box) {
    return box.text ? input.request.*box.text : input.timeScale;
}

// The reference points into `input`, so an assignment through it changes the request or the time
// scale in place.
std::string& InputText(DesignInput& input, const InputBox& box) {
    return box.text ? input.request.*box.text : input.timeScale;
}

} // namespace marrowick::document
