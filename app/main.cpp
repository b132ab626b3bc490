// Marrowick: the loop filter calculator's one window.
#include "app/form1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marrowick"));
    // The layout is fixed to the pixel; Fusion's metrics are the same on every platform.
    QApplication::setStyle(QStringLiteral("Fusion"));

    marrowick::Form1 window;
    window.show();
    return QApplication::exec();
}
