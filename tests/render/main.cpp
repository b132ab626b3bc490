// Runs every test class of the drawing on QImage in one program. Qt Gui only, as render/ is.
#include "render_tests.h"

#include <QGuiApplication>
#include <QLocale>
#include <QTest>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    int failures = 0;
    for (auto& test : marrowick::testing::RenderTests())
        failures += QTest::qExec(test.get(), argc, argv);
    return failures == 0 ? 0 : 1;
}
