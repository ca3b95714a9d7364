// A second baseline: the empty window of minimal_window plus one line of bold
// text, the least a window that shows any text costs. Drawing text is what
// brings in the font configuration and a font engine, which the empty window
// never loads; comparing with both shows how much of the program's start-up
// is the toolkit's text machinery and how much is the program's own.

#include "calc/window.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QString::fromUtf8(calc::kAppTitle.data(), calc::kAppTitle.size()));
    window.setFixedSize(686, 520);
    QLabel label(window.windowTitle(), &window);
    QFont font = label.font();
    font.setPointSizeF(8.25);
    font.setBold(true);
    label.setFont(font);
    label.move(8, 8);
    window.show();
    return app.exec();
}
