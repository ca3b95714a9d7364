#include "pictureicon.h"

#include <QPainter>
#include <QPixmap>
#include <utility>

namespace ui {

PictureIcon::PictureIcon(QImage picture) : m_picture(std::move(picture)) {}

void PictureIcon::paint(QPainter* painter, const QRect& rect, QIcon::Mode /*mode*/,
                        QIcon::State /*state*/) {
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(rect, m_picture);
    painter->restore();
}

QPixmap PictureIcon::pixmap(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) {
    if (size == m_picture.size()) {
        return QPixmap::fromImage(m_picture);
    }
    return QPixmap::fromImage(
        m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QSize PictureIcon::actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) {
    return size;
}

QList<QSize> PictureIcon::availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) {
    return {m_picture.size()};
}

QIconEngine* PictureIcon::clone() const {
    return new PictureIcon(m_picture);
}

} // namespace ui
