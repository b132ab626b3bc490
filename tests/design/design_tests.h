// The test classes of the design core, run together by one program.
#pragma once

#include <QObject>

#include <memory>
#include <vector>

namespace marrowick::testing {

// Factory functions hand out the test objects as QObject pointers, so a program can run them
// without seeing the definition of any test class. DesignTests calls them in a fixed order and
// leaves the objects to its caller.
std::unique_ptr<QObject> MakeReadBoxNumberTest();
std::unique_ptr<QObject> MakeFormatResultTest();
std::unique_ptr<QObject> MakeCheckChainTest();
std::unique_ptr<QObject> MakeSynthesisTest();
std::unique_ptr<QObject> MakeStandardValuesTest();

// Filled by push_back because an initializer list would copy its elements, which unique_ptr
// forbids.
inline std::vector<std::unique_ptr<QObject>> DesignTests() {
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(MakeReadBoxNumberTest());
    tests.push_back(MakeFormatResultTest());
    tests.push_back(MakeCheckChainTest());
    tests.push_back(MakeSynthesisTest());
    tests.push_back(MakeStandardValuesTest());
    return tests;
}

} // namespace marrowick::testing
