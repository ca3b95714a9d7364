#pragma once
// Line1: a QFrame drawn as a plain horizontal line in the window-text colour,
// filling its height (one pixel of the layout), on whole device pixels and
// at least one device pixel thick at every scale.

#include <QFrame>

namespace ui {

class RuleLine : public QFrame {
    Q_OBJECT

public:
    explicit RuleLine(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ui
