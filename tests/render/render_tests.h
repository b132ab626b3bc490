// The test classes of the drawing on QImage, run together by one program.
#pragma once

#include <QObject>

#include <memory>
#include <vector>

namespace marrowick::testing {

std::unique_ptr<QObject> MakeQImageSurfaceTest();
std::unique_ptr<QObject> MakeChartPictureTest();
std::unique_ptr<QObject> MakeLabelledPaneTest();

inline std::vector<std::unique_ptr<QObject>> RenderTests() {
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(MakeQImageSurfaceTest());
    tests.push_back(MakeChartPictureTest());
    tests.push_back(MakeLabelledPaneTest());
    return tests;
}

} // namespace marrowick::testing
