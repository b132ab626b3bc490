// The test classes of the design core, run together by one program.
#pragma once

#include <QObject>

#include <memory>
#include <vector>

namespace marrowick::testing {

// Each factory hands over its test object as a plain QObject, so the program that runs them needs
// no test class definition; designTests() gathers the objects in a vector that owns them.
std::unique_ptr<QObject> makeReadBoxNumberTest();
std::unique_ptr<QObject> makeFormatResultTest();
std::unique_ptr<QObject> makeCheckChainTest();
std::unique_ptr<QObject> makeSynthesisTest();
std::unique_ptr<QObject> makeStandardValuesTest();

// A test class runs with the others only once its factory is added here.
inline std::vector<std::unique_ptr<QObject>> designTests() {
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(makeReadBoxNumberTest());
    tests.push_back(makeFormatResultTest());
    tests.push_back(makeCheckChainTest());
    tests.push_back(makeSynthesisTest());
    tests.push_back(makeStandardValuesTest());
    return tests;
}

} // namespace marrowick::testing
