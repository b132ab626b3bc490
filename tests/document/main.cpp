// The design document's tests in one program on Qt Core alone: the run of a design, its result
// rows, the design file, the quantity texts and a pasted noise profile, each checked by calling
// the document's functions.
#include "document_fixture.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTest>

#include <memory>
#include <vector>

namespace marrowick::testing {

ReportCache& Reports() {
    static ReportCache cache;
    return cache;
}

std::unique_ptr<QObject> MakeRunDesignTest();
std::unique_ptr<QObject> MakeResultRowsTest();
std::unique_ptr<QObject> MakeDesignFileTest();
std::unique_ptr<QObject> MakeQuantityTextTest();
std::unique_ptr<QObject> MakeWholeFileTest();
std::unique_ptr<QObject> MakeReportTitleTest();
std::unique_ptr<QObject> MakePastedTableTest();
std::unique_ptr<QObject> MakeProfileFileTest();

} // namespace marrowick::testing

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    using namespace marrowick::testing;
    std::vector<std::unique_ptr<QObject>> tests;
    tests.push_back(MakeRunDesignTest());
    tests.push_back(MakeResultRowsTest());
    tests.push_back(MakeDesignFileTest());
    tests.push_back(MakeQuantityTextTest());
    tests.push_back(MakeWholeFileTest());
    tests.push_back(MakeReportTitleTest());
    tests.push_back(MakePastedTableTest());
    tests.push_back(MakeProfileFileTest());
    int failures = 0;
    for (auto& test : tests)
        failures += QTest::qExec(test.get(), argc, argv);
    return failures == 0 ? 0 : 1;
}
