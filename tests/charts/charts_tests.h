// The test classes of the charts as plain data, run together by one program.
#pragma once

#include <QObject>

#include <memory>
#include <vector>

namespace marrowick::testing {

std::unique_ptr<QObject> makeChartTicksTest();
std::unique_ptr<QObject> makeChartStyleTest();

inline std::vector<std::unique_ptr<QObject>> chartsTests() {
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(makeChartTicksTest());
    tests.push_back(makeChartStyleTest());
    return tests;
}

} // namespace marrowick::testing
