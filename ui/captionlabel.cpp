#include "captionlabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace ui {

namespace {

constexpr QChar kBlank = u' ';

// The piece without its trailing blanks, which take no room at a line's end.
QStringView WithoutTrailingBlanks(QStringView piece) {
    while (!piece.isEmpty() && piece.back() == kBlank) {
        piece.chop(1);
    }
    return piece;
}

} // namespace

QList<QStringView> WrapAtBlanks(QStringView text, qreal width, qsizetype maxLines,
                                const std::function<qreal(QStringView)>& advance) {
    QList<QStringView> lines;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    while (pos < n && lines.size() < maxLines) {
        const QStringView rest = text.sliced(pos);
        if (advance(WithoutTrailingBlanks(rest)) <= width) {
            lines.append(rest);
            break;
        }
        // The longest run of whole words that fits, ending before a blank.
        qsizetype end = -1;
        for (qsizetype i = pos + 1; i < n; ++i) {
            if (text[i] != kBlank || text[i - 1] == kBlank) {
                continue;
            }
            if (advance(text.sliced(pos, i - pos)) > width) {
                break;
            }
            end = i;
        }
        if (end < 0) {
            // Not even the first word fits: break it between characters,
            // keeping at least one so that every line makes progress.
            end = pos + 1;
            while (end < n && text[end] != kBlank &&
                   advance(text.sliced(pos, end + 1 - pos)) <= width) {
                ++end;
            }
        }
        lines.append(text.sliced(pos, end - pos));
        pos = end;
        while (pos < n && text[pos] == kBlank) {
            ++pos;
        }
    }
    return lines;
}

CaptionLabel::CaptionLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

QStringList CaptionLabel::Lines() const {
    const QFontMetricsF metrics(font());
    const QRect area = contentsRect();
    // One line more than fits whole, so that a partly visible line shows its top.
    const auto maxLines = static_cast<qsizetype>(std::ceil(area.height() / metrics.height()));
    const QString caption = text();
    QStringList lines;
    for (const QStringView line :
         WrapAtBlanks(caption, area.width(), maxLines, [&metrics](QStringView piece) {
             return metrics.horizontalAdvance(piece.toString());
         })) {
        lines.append(line.toString());
    }
    return lines;
}

void CaptionLabel::paintEvent(QPaintEvent* /*event*/) {
    const QFontMetricsF metrics(font());
    const qreal lineHeight = metrics.height();
    const QRect area = contentsRect();
    const QStringList lines = Lines();

    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    qreal top = area.top();
    for (const QString& piece : lines) {
        const qreal lineWidth = metrics.horizontalAdvance(piece);
        qreal left = area.left();
        if (horizontal & Qt::AlignRight) {
            left = area.right() + 1 - lineWidth;
        } else if (horizontal & Qt::AlignHCenter) {
            left = area.left() + (area.width() - lineWidth) / 2;
        }
        painter.drawText(QPointF(left, top + metrics.ascent()), piece);
        top += lineHeight;
    }
}

} // namespace ui
