#pragma once
// The icon of the picture button: one stored picture, drawn as stored at its
// own size and scaled smoothly for any other (on a screen with two device
// pixels to a pixel of the layout, it is drawn from a smooth 2x enlargement
// instead of from doubled pixels).

#include <QIconEngine>
#include <QImage>

namespace ui {

class PictureIcon : public QIconEngine {
public:
    explicit PictureIcon(QImage picture);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;

private:
    QImage m_picture;
};

} // namespace ui
