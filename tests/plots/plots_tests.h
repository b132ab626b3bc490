// The test classes of the plots, run together by one program.
#pragma once

#include <QObject>

#include <memory>
#include <vector>

namespace marrowick::testing {

// Each factory returns one test object through an owning QObject pointer, so a runner needs no
// test class definition; plotsTests collects them in one list.
std::unique_ptr<QObject> makeFrequencyGridTest();
std::unique_ptr<QObject> makeClosedLoopPlotTest();
std::unique_ptr<QObject> makeSettlingPlotTest();
std::unique_ptr<QObject> makeOpenLoopPlotTest();
std::unique_ptr<QObject> makeVectorMathTest();
std::unique_ptr<QObject> makePlotCsvTest();

// push_back moves each pointer in; a braced list would have to copy them. A new factory must be
// added here as well.
inline std::vector<std::unique_ptr<QObject>> plotsTests() {
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(makeFrequencyGridTest());
    tests.push_back(makeClosedLoopPlotTest());
    tests.push_back(makeSettlingPlotTest());
    tests.push_back(makeOpenLoopPlotTest());
    tests.push_back(makeVectorMathTest());
    tests.push_back(makePlotCsvTest());
    return tests;
}

} // namespace marrowick::testing
