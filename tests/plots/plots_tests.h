// The test classes of the plots, run together by one program.
#pragma once

#include <QObject>

#include <memory>
#include <vector>

namespace marrowick::testing {

// Supplies a test program with one freshly made object per factory, in the order PlotsTests calls
// them. The returned vector owns the objects. Declaring a new factory is not enough: its class
// joins the run only once PlotsTests calls it too.
std::unique_ptr<QObject> MakeFrequencyGridTest();
std::unique_ptr<QObject> MakeClosedLoopPlotTest();
std::unique_ptr<QObject> MakeSettlingPlotTest();
std::unique_ptr<QObject> MakeOpenLoopPlotTest();
std::unique_ptr<QObject> MakeVectorMathTest();
std::unique_ptr<QObject> MakePlotCsvTest();

inline std::vector<std::unique_ptr<QObject>> PlotsTests() {
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(MakeFrequencyGridTest());
    tests.push_back(MakeClosedLoopPlotTest());
    tests.push_back(MakeSettlingPlotTest());
    tests.push_back(MakeOpenLoopPlotTest());
    tests.push_back(MakeVectorMathTest());
    tests.push_back(MakePlotCsvTest());
    return tests;
}

} // namespace marrowick::testing
