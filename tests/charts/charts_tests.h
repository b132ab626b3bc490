// The test classes of the charts as plain data, run together by one program.
#pragma once

#include <QObject>

#include <memory>
#include <vector>

namespace marrowick::testing {

std::unique_ptr<QObject> MakeChartTicksTest();
std::unique_ptr<QObject> MakeChartStyleTest();
std::unique_ptr<QObject> MakeLocaleNumbersTest();
std::unique_ptr<QObject> MakeChartReadingTest();

inline std::vector<std::unique_ptr<QObject>> ChartsTests() {
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(MakeChartTicksTest());
    tests.push_back(MakeChartStyleTest());
    tests.push_back(MakeLocaleNumbersTest());
    tests.push_back(MakeChartReadingTest());
    return tests;
}

} // namespace marrowick::testing
