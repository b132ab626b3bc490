// A design's inputs from option or key names: the catalogue's boxes, the two lists, a name.
#include "tool/design_input.h"

#include "design/constants.h"
#include "design/default_inputs.h"

#include <QStringList>

namespace marrowick::tool {

namespace {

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

std::optional<std::string> orderText(const QString& value) {
    const QString key = value.trimmed();
    if (key == "2" || value == QString::fromLatin1(kSecondOrderFilter.data()))
        return std::string(kSecondOrderFilter);
    if (key == "3" || value == QString::fromLatin1(kThirdOrderFilter.data()))
        return std::string(kThirdOrderFilter);
    return std::nullopt;
}

} // namespace

std::optional<DesignInput> DesignInputFrom(const QMap<QString, QString>& values, QString& error) {
    DesignInput input;
    input.request = DefaultInputs();
    input.timeScale = kDefaultTimeScale;

    QStringList known{kDetectorOption, kOrderOption, kNameOption};
    for (const InputBox& box : kInputBoxes)
        known << qText(box.option);
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!known.contains(it.key())) {
            error = QStringLiteral("unknown design value \"%1\"").arg(it.key());
            return std::nullopt;
        }
    }

    for (const InputBox& box : kInputBoxes)
        if (const QString option = qText(box.option); values.contains(option))
            InputText(input, box) = values.value(option).toStdString();

    const QString lockTimeOption = qText(InputBoxNamed(boxes::kLockTime).option);
    const QString bandwidthOption = qText(InputBoxNamed(boxes::kBandwidth).option);
    const bool lockTime = values.contains(lockTimeOption);
    const bool bandwidth = values.contains(bandwidthOption);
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
    if (values.contains(kOrderOption)) {
        const auto order = orderText(values.value(kOrderOption));
        if (!order) {
            error =
                QStringLiteral("order \"%1\" is neither 2 nor 3").arg(values.value(kOrderOption));
            return std::nullopt;
        }
        input.request.filterOrder = *order;
    }
    input.name = values.value(kNameOption);
    return input;
}

QString OptionForBox(std::string_view box) {
    if (const InputBox* input = FindInputBox(box))
        return QStringLiteral("--") + qText(input->option);
    return {};
}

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

std::string& InputText(DesignInput& input, const InputBox& box) {
    return box.text ? input.request.*box.text : input.timeScale;
}

} // namespace marrowick::tool
