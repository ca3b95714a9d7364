#pragma once
// Thin lines that stay sharp and visible at any device pixel ratio. At a
// ratio such as 1.5 a one-pixel line of the layout covers one and a half
// device pixels; the toolkit's own frame and line drawing then blurs it, or
// lets the light edge of an etched frame cover the dark one. These helpers
// put each edge on a whole device pixel and make a line a whole number of
// device pixels thick, at least one; at a ratio of 1 they draw exactly what
// the toolkit draws.

#include <QPainter>
#include <QRectF>
#include <QTransform>

namespace ui {

class DevicePixels {
public:
    explicit DevicePixels(QPainter& painter)
        : m_painter(painter),
          m_toDevice(painter.deviceTransform()),
          m_toLocal(m_toDevice.inverted()) {}

    // The device pixel edges nearest to the edges of `local`.
    QRect Snap(const QRectF& local) const {
        const QRectF device = m_toDevice.mapRect(local);
        return QRect(QPoint(qRound(device.left()), qRound(device.top())),
                     QPoint(qRound(device.right()) - 1, qRound(device.bottom()) - 1));
    }

    // The device pixels of one pixel of the layout, rounded, at least one.
    int LineWidth() const { return qMax(1, qRound(m_toDevice.m11())); }

    // Fills the device pixels [x0, x1) x [y0, y1).
    void Fill(int x0, int y0, int x1, int y1, const QColor& colour) const {
        if (x1 > x0 && y1 > y0) {
            m_painter.fillRect(m_toLocal.mapRect(QRectF(x0, y0, x1 - x0, y1 - y0)), colour);
        }
    }

private:
    QPainter& m_painter;
    QTransform m_toDevice;
    QTransform m_toLocal;
};

} // namespace ui
