#include "analysis/requirements.h"

namespace marrowick::analysis {

Requirements AskedRequirements(const Requirements& given, double marginThresholdDeg,
                               std::optional<double> designLockTimeS) {
    Requirements asked = given;
    if (!asked.phaseMarginDeg)
        asked.phaseMarginDeg = marginThresholdDeg;
    if (!asked.lockTimeS)
        asked.lockTimeS = designLockTimeS;
    return asked;
}

bool MeetsLimit(const std::optional<double>& value, const std::optional<double>& limit,
                bool atLeast) {
    if (!limit)
        return true;
    if (!value)
        return false;
    return atLeast ? *value >= *limit : *value <= *limit;
}

} // namespace marrowick::analysis
