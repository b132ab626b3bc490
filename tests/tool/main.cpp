// The command-line tool's tests: the built executable run as a user runs it, for its exit status,
// its streams and its files, and its writers called in this process. No window: the comparisons
// with one are test_design_tool_window's.
#include <QGuiApplication>
#include <QLocale>
#include <QTest>

#include <memory>
#include <vector>

namespace marrowick::testing {
std::unique_ptr<QObject> MakeToolInputTest();
std::unique_ptr<QObject> MakeToolExportTest();
std::unique_ptr<QObject> MakeToolOutputTest();
std::unique_ptr<QObject> MakeToolJobsTest();
std::unique_ptr<QObject> MakeToolBuiltLoopTest();
std::unique_ptr<QObject> MakeToolJsonTest();
std::unique_ptr<QObject> MakeToolNoiseTest();
std::unique_ptr<QObject> MakeToolSimulationTest();
std::unique_ptr<QObject> MakeToolReportTest();
std::unique_ptr<QObject> MakeToolMarginTest();
std::unique_ptr<QObject> MakeToolCatalogueTest();
std::unique_ptr<QObject> MakeToolDigitsTest();
std::unique_ptr<QObject> MakeToolReportLayoutTest();
std::unique_ptr<QObject> MakeToolReportSummaryTest();
} // namespace marrowick::testing

int main(int argc, char** argv) {
    // Gui for the pictures compared in this process, as the tool itself starts.
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    using namespace marrowick::testing;
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(MakeToolInputTest());
    tests.push_back(MakeToolExportTest());
    tests.push_back(MakeToolOutputTest());
    tests.push_back(MakeToolJobsTest());
    tests.push_back(MakeToolBuiltLoopTest());
    tests.push_back(MakeToolJsonTest());
    tests.push_back(MakeToolNoiseTest());
    tests.push_back(MakeToolSimulationTest());
    tests.push_back(MakeToolReportTest());
    tests.push_back(MakeToolMarginTest());
    tests.push_back(MakeToolCatalogueTest());
    tests.push_back(MakeToolDigitsTest());
    tests.push_back(MakeToolReportLayoutTest());
    tests.push_back(MakeToolReportSummaryTest());
    int failures = 0;
    for (auto& test : tests)
        failures += QTest::qExec(test.get(), argc, argv);
    return failures == 0 ? 0 : 1;
}
