// marrowick_screenshot DIR: drives a window through its stages (loaded, agreed, mode chosen,
// designed with the second-order filter, its three plots, designed with the third-order
// filter, the About panel open over the open-loop plot) and saves a picture of each into DIR.
// Run it on any platform, the offscreen one included.
#include "app/form1.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>

#include <cstdio>

namespace {

void clickButton(QWidget& window, const char* button) {
    window.findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

bool savePicture(QWidget& window, const QDir& dir, const char* name) {
    QApplication::processEvents();
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    if (argc != 2) {
        std::fprintf(stderr, "usage: marrowick_screenshot DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));

    marrowick::Form1 window;
    window.show();
    bool saved = savePicture(window, dir, "loaded.png");
    clickButton(window, "Command8");
    saved = savePicture(window, dir, "agreed.png") && saved;
    clickButton(window, "Command9");
    saved = savePicture(window, dir, "mode-chosen.png") && saved;
    clickButton(window, "Command1");
    saved = savePicture(window, dir, "designed.png") && saved;
    clickButton(window, "Command2");
    saved = savePicture(window, dir, "plot-closed-loop.png") && saved;
    clickButton(window, "Command3");
    saved = savePicture(window, dir, "plot-settling.png") && saved;
    clickButton(window, "Command4");
    saved = savePicture(window, dir, "plot-open-loop.png") && saved;
    window.findChild<QComboBox*>(QStringLiteral("Combo1"))->setCurrentIndex(1);
    clickButton(window, "Command1");
    saved = savePicture(window, dir, "designed-third-order.png") && saved;
    window.findChild<QAction*>(QStringLiteral("About"))->trigger();
    saved = savePicture(window, dir, "about.png") && saved;
    return saved ? 0 : 1;
}
