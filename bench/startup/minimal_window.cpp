// The floor that the program's start-up is measured against: the least a
// Qt Widgets program does to put a window of the program's size and title
// on the screen. bench/startup/measure.sh starts it alternately with the
// program and compares the time until the window is mapped and the peak
// resident memory.

#include "calc/window.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QString::fromUtf8(calc::kAppTitle.data(), calc::kAppTitle.size()));
    window.setFixedSize(686, 520);
    window.show();
    return app.exec();
}
