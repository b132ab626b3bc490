// The command-line tool's tests: the built executable run as a user runs it, for its exit status,
// its streams and its files, and its writers called in this process. No window: the comparisons
// with one are test_design_tool_window's.
#include <QGuiApplication>
#include <QLocale>
#include <QTest>

#include <memory>
#include <vector>

namespace marrowick::testing {
std::unique_ptr<QObject> makeToolInputTest();
std::unique_ptr<QObject> makeToolExportTest();
std::unique_ptr<QObject> makeToolOutputTest();
std::unique_ptr<QObject> makeToolJobsTest();
std::unique_ptr<QObject> makeToolBuiltLoopTest();
std::unique_ptr<QObject> makeToolJsonTest();
std::unique_ptr<QObject> makeToolNoiseTest();
std::unique_ptr<QObject> makeToolSimulationTest();
std::unique_ptr<QObject> makeToolReportTest();
std::unique_ptr<QObject> makeToolMarginTest();
std::unique_ptr<QObject> makeToolCatalogueTest();
} // namespace marrowick::testing

int main(int argc, char** argv) {
    // Gui for the pictures compared in this process, as the tool itself starts.
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    using namespace marrowick::testing;
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(makeToolInputTest());
    tests.push_back(makeToolExportTest());
    tests.push_back(makeToolOutputTest());
    tests.push_back(makeToolJobsTest());
    tests.push_back(makeToolBuiltLoopTest());
    tests.push_back(makeToolJsonTest());
    tests.push_back(makeToolNoiseTest());
    tests.push_back(makeToolSimulationTest());
    tests.push_back(makeToolReportTest());
    tests.push_back(makeToolMarginTest());
    tests.push_back(makeToolCatalogueTest());
    int failures = 0;
    for (auto& test : tests)
        failures += QTest::qExec(test.get(), argc, argv);
    return failures == 0 ? 0 : 1;
}
