// Runs every test class of the charts' plain data in one program; charts/ has no Qt, so no GUI.
#include "charts_tests.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int failures = 0;
    for (auto& test : marrowick::testing::ChartsTests())
        failures += QTest::qExec(test.get(), argc, argv);
    return failures == 0 ? 0 : 1;
}
