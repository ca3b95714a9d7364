#pragma once
// Frame1: a QFrame drawn as an etched rectangle (a dark outline with a light
// one beside it, as QFrame draws Box | Sunken with a line width of 1), with
// both outlines on whole device pixels at every scale.

#include <QFrame>

namespace ui {

class EtchedFrame : public QFrame {
    Q_OBJECT

public:
    explicit EtchedFrame(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ui
