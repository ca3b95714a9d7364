#include "etchedframe.h"

#include "devicepixels.h"

namespace ui {

EtchedFrame::EtchedFrame(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Sunken);
}

void EtchedFrame::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const DevicePixels device(painter);
    const QRect r = device.Snap(QRectF(rect()));
    const int x0 = r.left();
    const int y0 = r.top();
    const int x1 = r.right() + 1;
    const int y1 = r.bottom() + 1;
    const int t = device.LineWidth();
    const QColor dark = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    // The dark outline, one line width in from the bottom and right edges.
    device.Fill(x0, y0, x1 - t, y0 + t, dark);
    device.Fill(x0, y1 - 2 * t, x1 - t, y1 - t, dark);
    device.Fill(x0, y0 + t, x0 + t, y1 - 2 * t, dark);
    device.Fill(x1 - 2 * t, y0 + t, x1 - t, y1 - 2 * t, dark);
    // The light one: inside the dark at the top and left, outside it at
    // the bottom and right.
    device.Fill(x0 + t, y0 + t, x1 - 2 * t, y0 + 2 * t, light);
    device.Fill(x0 + t, y0 + 2 * t, x0 + 2 * t, y1 - 2 * t, light);
    device.Fill(x0, y1 - t, x1, y1, light);
    device.Fill(x1 - t, y0, x1, y1 - t, light);
}

} // namespace ui
