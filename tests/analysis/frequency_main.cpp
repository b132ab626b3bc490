// Runs every test class of the loop's frequency-domain figures in one program.
#include "frequency_tests.h"

#include <QCoreApplication>
#include <QTest>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int failures = 0;
    for (auto& test : marrowick::testing::FrequencyTests())
        failures += QTest::qExec(test.get(), argc, argv);
    return failures == 0 ? 0 : 1;
}
