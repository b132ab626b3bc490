// Compares doubles with an explicit relative tolerance, printing both values in full, and
// treating NaN and infinities honestly.
#pragma once

#include <QTest>

#include <cmath>
#include <cstdio>

namespace marrowick::testing {

inline bool valuesClose(double actual, double expected, double relativeTolerance,
                        const char* actualText, const char* file, int line) {
    bool close = false;
    if (std::isnan(expected) || std::isnan(actual))
        close = std::isnan(expected) && std::isnan(actual);
    else if (std::isinf(expected) || std::isinf(actual))
        close = actual == expected;
    else
        close = std::fabs(actual - expected) <= relativeTolerance * std::fabs(expected) ||
                actual == expected;
    if (close)
        return true;
    char message[512];
    std::snprintf(message, sizeof message,
                  "%s: actual %.15g, expected %.15g (relative tolerance %g)", actualText, actual,
                  expected, relativeTolerance);
    QTest::qFail(message, file, line);
    return false;
}

} // namespace marrowick::testing

#define MARROWICK_COMPARE_CLOSE(actual, expected, tolerance)                                       \
    do {                                                                                           \
        if (!marrowick::testing::valuesClose((actual), (expected), (tolerance), #actual, __FILE__, \
                                             __LINE__))                                            \
            return;                                                                                \
    } while (false)
