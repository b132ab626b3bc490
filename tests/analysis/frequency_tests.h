// The test classes of the loop's frequency-domain figures, run together by one program.
#pragma once

#include <QObject>

#include <memory>
#include <vector>

namespace marrowick::testing {

std::unique_ptr<QObject> MakeNetworkAnalysisTest();
std::unique_ptr<QObject> MakeFrequencyFiguresTest();

inline std::vector<std::unique_ptr<QObject>> FrequencyTests() {
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(MakeNetworkAnalysisTest());
    tests.push_back(MakeFrequencyFiguresTest());
    return tests;
}

} // namespace marrowick::testing
