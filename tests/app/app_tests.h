// The test classes of the window, run together by one program.
#pragma once

#include <QObject>

#include <memory>
#include <vector>

namespace marrowick::testing {

std::unique_ptr<QObject> MakeLayoutTest();
std::unique_ptr<QObject> MakeStatesTest();
std::unique_ptr<QObject> MakeCalculateTest();
std::unique_ptr<QObject> MakePlotButtonsTest();
std::unique_ptr<QObject> MakeMenuTest();
std::unique_ptr<QObject> MakePlotFigureTest();

inline std::vector<std::unique_ptr<QObject>> WindowTests() {
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(MakeLayoutTest());
    tests.push_back(MakeStatesTest());
    tests.push_back(MakeCalculateTest());
    tests.push_back(MakePlotButtonsTest());
    tests.push_back(MakeMenuTest());
    tests.push_back(MakePlotFigureTest());
    return tests;
}

} // namespace marrowick::testing
