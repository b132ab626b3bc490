#include "tool/design_input.h"

#include "design/constants.h"
#include "design/default_inputs.h"

#include <QStringList>

namespace marrowick::tool {

namespace {

std::optional<std::string> DetectorText(const QString& value) {
    const QString key = value.trimmed().toLower();
    if (key == "pfd" || value == QString::fromLatin1(kPfdDetector.data()))
        return std::string(kPfdDetector);
    if (key == "jk-ff" || key == "jk" || value == QString::fromLatin1(kJkFlipFlopDetector.data()))
        return std::string(kJkFlipFlopDetector);
    if (key == "exor" || value == QString::fromLatin1(kExorDetector.data()))
        return std::string(kExorDetector);
    return std::nullopt;
}

std::optional<std::string> OrderText(const QString& value) {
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

    QStringList known{kDetectorOption, kOrderOption, kTimeScaleOption, kNameOption};
    for (const BoxOption& option : kBoxOptions)
        known << option.option;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!known.contains(it.key())) {
            error = QStringLiteral("unknown design value \"%1\"").arg(it.key());
            return std::nullopt;
        }
    }

    for (const BoxOption& option : kBoxOptions)
        if (values.contains(option.option))
            input.request.*option.field = values.value(option.option).toStdString();

    const bool lockTime = values.contains("lock-time-ms");
    const bool bandwidth = values.contains("bandwidth-khz");
    if (lockTime == bandwidth) {
        error = QStringLiteral("give either the lock time (lock-time-ms) or the bandwidth "
                               "(bandwidth-khz), not %1")
                    .arg(lockTime ? QStringLiteral("both") : QStringLiteral("neither"));
        return std::nullopt;
    }
    input.request.mode = lockTime ? DesignMode::FromLockTime : DesignMode::FromBandwidth;

    if (values.contains(kDetectorOption)) {
        const auto detector = DetectorText(values.value(kDetectorOption));
        if (!detector) {
            error = QStringLiteral("detector \"%1\" is none of pfd, jk-ff, exor")
                        .arg(values.value(kDetectorOption));
            return std::nullopt;
        }
        input.request.detectorType = *detector;
    }
    if (values.contains(kOrderOption)) {
        const auto order = OrderText(values.value(kOrderOption));
        if (!order) {
            error =
                QStringLiteral("order \"%1\" is neither 2 nor 3").arg(values.value(kOrderOption));
            return std::nullopt;
        }
        input.request.filterOrder = *order;
    }
    if (values.contains(kTimeScaleOption))
        input.timeScale = values.value(kTimeScaleOption).toStdString();
    input.name = values.value(kNameOption);
    return input;
}

QString OptionForBox(const std::string& box) {
    if (box == "Text19")
        return QStringLiteral("--") + kTimeScaleOption;
    for (const BoxOption& option : kBoxOptions)
        if (box == option.box)
            return QStringLiteral("--") + option.option;
    return {};
}

} // namespace marrowick::tool
