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
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void ReportDrawing::label(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& color,
                          Qt::Alignment alignment, const QString& text, bool elide)
{
    if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.setClipRect(rect, Qt::IntersectClip);
    const QString shown = elide ? QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()) : text;
    painter.drawText(rect, alignment | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter.restore();
}

void ReportDrawing::tagBand(QPainter& painter, const QRectF& frame, const QColor& color, const QRectF& tag,
                            qreal bodyWidth, qreal fontSize, const QString& text)
{
    painter.fillRect(QRectF(frame.x(), frame.y() + frame.height() / 2, frame.width(), 2), color);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(tag.topLeft());
    painter.fillPath(UIStandardArrowLabel::outline(bodyWidth, tag.size(), 0.1 * tag.height(), 1), color);
    painter.restore();
    label(painter, tag, font("PingFangSC-Regular", fontSize), Qt::white, Qt::AlignHCenter, text);
}

QPolygonF ReportDrawing::traceLine(std::span<const int16_t> samples, float zeroX, float step, float middleY,
                                   float pixPerUv)
{
    QPolygonF line;
    const auto point = [&](std::size_t k) {
        return QPointF(zeroX + float(k) * step, middleY - float(samples[k]) * pixPerUv);
    };
    std::size_t k = 0;
    while (k < samples.size()) {
        const auto column = std::floor(zeroX + float(k) * step);
        std::size_t low = k, high = k, end = k + 1;
        while (end < samples.size() && std::floor(zeroX + float(end) * step) == column) {
            if (samples[end] < samples[low])
                low = end;
            if (samples[end] > samples[high])
                high = end;
            ++end;
        }
        line.append(point(k));
        for (std::size_t inner : {std::min(low, high), std::max(low, high)})
            if (inner != k && inner != end - 1)
                line.append(point(inner));
        if (end - 1 != k)
            line.append(point(end - 1));
        k = end;
    }
    return line;
}

void ReportDrawing::strokeTrace(QPainter& painter, const QPolygonF& trace, const QColor& color, int width)
{
    painter.save();
    painter.setPen(QPen(color, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // Hairlines side by side, across and along, centred on the trace.
    const int passes = std::max(1, width);
    const qreal first = -(passes - 1) / 2.0;
    painter.drawPolyline(trace);
    for (int i = 0; i < passes; ++i) {
        const qreal offset = first + i;
        if (offset == 0)
            continue;
        painter.drawPolyline(trace.translated(offset, 0));
        painter.drawPolyline(trace.translated(0, offset));
    }
    painter.restore();
}

namespace {

// Distance of `p` from the line through `a` and `b` (from `a` when they coincide).
qreal offChord(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF chord = b - a;
    const qreal length = std::hypot(chord.x(), chord.y());
    const QPointF from = p - a;
    if (length == 0)
        return std::hypot(from.x(), from.y());
    return std::abs(chord.x() * from.y() - chord.y() * from.x()) / length;
}

bool chordHolds(const QPolygonF& line, qsizetype first, qsizetype last, qreal tolerance)
{
    for (qsizetype k = first + 1; k < last; ++k)
        if (offChord(line[k], line[first], line[last]) > tolerance)
            return false;
    return true;
}

} // namespace

QPolygonF ReportDrawing::simplified(const QPolygonF& line, qreal tolerance, qsizetype maximumSpan)
{
    if (line.size() < 3)
        return line;
    QPolygonF kept;
    kept.append(line.first());
    qsizetype anchor = 0;
    for (qsizetype next = 2; next < line.size(); ++next) {
        if (next - anchor <= maximumSpan && chordHolds(line, anchor, next, tolerance))
            continue;
        anchor = next - 1;
        kept.append(line[anchor]);
    }
    kept.append(line.last());
    return kept;
}

void ReportDrawing::strokeSegments(QPainter& painter, const QPolygonF& line, const QColor& color, qreal width)
{
    constexpr qreal kQuarterPixel = 0.25;
    const QPolygonF points = simplified(line, kQuarterPixel);
    if (points.size() < 2)
        return;
    QList<QLineF> segments;
    segments.reserve(points.size() - 1);
    for (qsizetype k = 1; k < points.size(); ++k)
        segments.append(QLineF(points[k - 1], points[k]));
    painter.save();
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLines(segments);
    painter.restore();
}

QImage ReportDrawing::canvas(const QSizeF& size, const QColor& fill)
{
    QImage image(QSize(std::max(1, int(std::ceil(size.width()))), std::max(1, int(std::ceil(size.height())))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

} // namespace corvana
