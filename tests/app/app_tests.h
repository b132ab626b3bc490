// The test classes of the window, run together by one program.
#pragma once

#include <QObject>

#include <memory>
#include <vector>

namespace marrowick::testing {

std::unique_ptr<QObject> makeLayoutTest();
std::unique_ptr<QObject> makeStatesTest();
std::unique_ptr<QObject> makeCalculateTest();
std::unique_ptr<QObject> makePlotButtonsTest();
std::unique_ptr<QObject> makeMenuTest();
std::unique_ptr<QObject> makePlotFigureTest();

inline std::vector<std::unique_ptr<QObject>> windowTests() {
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(makeLayoutTest());
    tests.push_back(makeStatesTest());
    tests.push_back(makeCalculateTest());
    tests.push_back(makePlotButtonsTest());
    tests.push_back(makeMenuTest());
    tests.push_back(makePlotFigureTest());
    return tests;
}

} // namespace marrowick::testing
