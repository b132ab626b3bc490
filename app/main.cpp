// Marrowick: the loop filter calculator's one window. `marrowick FILE` opens a design file in it.
#include "app/form1.h"
#include "app/settings_place.h"
#include "design/version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <optional>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marrowick"));
    QApplication::setOrganizationName(QStringLiteral("Marrowick"));
    QApplication::setApplicationVersion(QString::fromLatin1(marrowick::kProgramVersion));
    // The layout is fixed to the pixel; Fusion's metrics are the same on every platform.
    QApplication::setStyle(QStringLiteral("Fusion"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Designs the passive loop filter of a charge-pump PLL frequency "
                       "synthesizer."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A design file (*.marrowick.json) to open; it is "
                                                "calculated once you agree to the terms."),
                                 QStringLiteral("[FILE]"));
    parser.process(application);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fputs("marrowick opens one design file at a time.\n", stderr);
        return 2;
    }

    // Without a home the settings live in a folder removed at the end of the run.
    std::optional<QTemporaryDir> runSettings;
    if (!marrowick::settings::SettingsHaveAHome()) {
        runSettings.emplace();
        std::fprintf(stderr, "%s\n",
                     qPrintable(marrowick::settings::KeepSettingsForThisRun(runSettings->path())));
    }

    marrowick::Form1 window;
    window.show();
    // Once the window is on view, so that a message about the file stands over it.
    if (!files.isEmpty())
        QTimer::singleShot(0, &window,
                           [&window, file = files.front()] { window.OpenDesignFile(file); });
    return QApplication::exec();
}
