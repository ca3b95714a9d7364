// The desktop window's labels as the web page's end-to-end test compares
// them: the Linux window on the offscreen platform (at QT_SCALE_FACTOR's
// scale), each caption label grabbed into NAME.png in the folder given,
// lines.json: each label's lines as the window draws them, and
// controls.json: each control's place and size in the window, in layout
// pixels, and whether it is shown.
//
// usage: desktop_labels FOLDER

#include "calc/controls.h"
#include "ui/captionlabel.h"
#include "ui/controltable.h"
#include "ui/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: desktop_labels FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    ui::Main window;
    window.Load(1033);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    QJsonObject lines;
    QJsonObject places;
    for (const ui::ControlRow& row : ui::Controls()) {
        const QWidget* widget = window.control(row.name);
        const QPoint corner = widget->mapTo(&window, QPoint(0, 0));
        places.insert(QString::fromUtf8(calc::ControlName(row.name).data(),
                                        static_cast<qsizetype>(calc::ControlName(row.name).size())),
                      QJsonArray{corner.x(), corner.y(), widget->width(), widget->height(),
                                 !widget->isHidden()});
        auto* label = qobject_cast<ui::CaptionLabel*>(window.control(row.name));
        if (label == nullptr || label->isHidden()) {
            continue;
        }
        const QString name =
            QString::fromUtf8(calc::ControlName(row.name).data(),
                              static_cast<qsizetype>(calc::ControlName(row.name).size()));
        if (!label->grab().save(folder.filePath(name + QStringLiteral(".png")), "PNG")) {
            std::fprintf(stderr, "cannot write %s.png\n", qPrintable(name));
            return 1;
        }
        lines.insert(name, QJsonArray::fromStringList(label->Lines()));
    }
    for (const auto& [name, data] : {std::pair{"lines.json", lines}, {"controls.json", places}}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(data).toJson()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", name);
            return 1;
        }
    }
    return 0;
}
