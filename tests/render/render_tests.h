// The test classes of the drawing on QImage, run together by one program.
#pragma once

#include <QObject>

#include <memory>
#include <vector>

namespace marrowick::testing {

std::unique_ptr<QObject> makeQImageSurfaceTest();
std::unique_ptr<QObject> makeChartPictureTest();
std::unique_ptr<QObject> makeLabelledPaneTest();

inline std::vector<std::unique_ptr<QObject>> renderTests() {
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(makeQImageSurfaceTest());
    tests.push_back(makeChartPictureTest());
    tests.push_back(makeLabelledPaneTest());
    return tests;
}

} // namespace marrowick::testing
