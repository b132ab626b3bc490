// The test classes of the loop's frequency-domain figures, run together by one program.
#pragma once

#include <QObject>

#include <memory>
#include <vector>

namespace marrowick::testing {

std::unique_ptr<QObject> makeNetworkAnalysisTest();
std::unique_ptr<QObject> makeFrequencyFiguresTest();

inline std::vector<std::unique_ptr<QObject>> frequencyTests() {
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(makeNetworkAnalysisTest());
    tests.push_back(makeFrequencyFiguresTest());
    return tests;
}

} // namespace marrowick::testing
