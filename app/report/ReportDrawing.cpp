#include "app/report/ReportDrawing.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/UIStandardArrowLabel.h"
#include "ecgtools/util/Tolvane.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <cmath>

namespace corvana {

QColor ReportDrawing::hex(const char* digits, float alpha)
{
    return Tolvane::colorFromHEXString(QString::fromLatin1(digits), alpha);
}

QFont ReportDrawing::font(const char* face, qreal pixelSize)
{
    QFont made = StandardFonts::font(QString::fromLatin1(face), pixelSize);
    // Page text is measured in page pixels, whatever the screen's resolution.
    made.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    return made;
}

void ReportDrawing::stroke(QPainter& painter, const QPainterPath& path, const QColor& color, qreal width,
                           const QList<qreal>& dashes)
{
    QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (!dashes.isEmpty()) {
        pen.setCapStyle(Qt::FlatCap);
        QList<qreal> pattern;
        for (qreal d : dashes)
            pattern.append(d / width);
        pen.setDashPattern(pattern);
    }
    painter.strokePath(path, pen);
}

void ReportDrawing::label(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& color,
                          Qt::Alignment alignment, const QString& text, bool elide, bool centred)
{
    if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.setClipRect(rect, Qt::IntersectClip);
    const QString shown = elide ? QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()) : text;
    painter.drawText(rect, alignment | (centred ? Qt::AlignVCenter : Qt::AlignTop) | Qt::TextSingleLine, shown);
    painter.restore();
}

void ReportDrawing::tagBand(QPainter& painter, const QRectF& frame, const QColor& color, const QSizeF& tagSize,
                            qreal bodyWidth, qreal fontSize, const QString& text)
{
    painter.fillRect(QRectF(frame.x(), frame.y() + frame.height() / 2, frame.width(), 2), color);
    const QRectF tag(frame.right() - tagSize.width(), frame.y(), tagSize.width(), tagSize.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(tag.topLeft());
    painter.fillPath(UIStandardArrowLabel::outline(bodyWidth, tagSize, 0.1 * tagSize.height(), 1), color);
    painter.restore();
    label(painter, tag, font("PingFangSC-Regular", fontSize), Qt::white, Qt::AlignHCenter, text);
}

QImage ReportDrawing::canvas(const QSizeF& size, const QColor& fill)
{
    QImage image(QSize(std::max(1, int(std::ceil(size.width()))), std::max(1, int(std::ceil(size.height())))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

} // namespace corvana
