#include "ruleline.h"

#include "devicepixels.h"

namespace ui {

RuleLine::RuleLine(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::HLine | QFrame::Plain);
    setLineWidth(1);
}

void RuleLine::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const DevicePixels device(painter);
    const QRect r = device.Snap(QRectF(rect()));
    const int thickness = qMax(r.height(), 1);
    device.Fill(r.left(), r.top(), r.right() + 1, r.top() + thickness,
                palette().color(QPalette::WindowText));
}

} // namespace ui
