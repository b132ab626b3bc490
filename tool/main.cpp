// marrowick-design: see tool/command_line.h. It draws its images without a display.
#include "tool/command_line.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("marrowick-design"));
    QFile out;
    QFile err;
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    return marrowick::tool::RunDesignTool(QGuiApplication::arguments(), out, err,
                                          isatty(STDERR_FILENO) == 1);
}
