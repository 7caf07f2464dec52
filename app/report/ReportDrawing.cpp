#include "app/report/ReportDrawing.h"

#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/UIStandardArrowLabel.h"
#include "ecgtools/review/zkTextAttributes.h"
#include "ecgtools/util/Tolvane.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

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
    const QRectF line = zkTextAttributes::wholeLine(rect, font, Qt::AlignVCenter);
    painter.drawText(line, alignment | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter.restore();
}

namespace {

// The text's lines at the font in a box `width` wide: each of its own lines, wrapped at words,
// a word wider than the box broken anywhere.
QStringList wrapped(const QString& text, const QFont& font, qreal width)
{
    QString laid = text;
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append(laid.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace

ReportDrawing::Fitted ReportDrawing::fit(const QString& text, const QFont& font, const QSizeF& box, qreal smallest)
{
    Fitted fitted;
    fitted.font = font;
    // Its own lines where they fit, else run together: larger letters come first.
    const QString runOn = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (int size = font.pixelSize(); size >= 1; size -= 2) {
        fitted.font.setPixelSize(size);
        const QFontMetricsF metrics(fitted.font);
        fitted.lineHeight = metrics.lineSpacing();
        const auto room = qsizetype(std::max(1.0, std::floor(box.height() / fitted.lineHeight)));
        fitted.lines = wrapped(text, fitted.font, box.width());
        if (fitted.lines.size() <= room)
            return fitted;
        fitted.lines = wrapped(runOn, fitted.font, box.width());
        if (fitted.lines.size() <= room)
            return fitted;
        if (size - 2 < smallest) {
            // The last line that fits says that more follows.
            const QString rest = QStringList(fitted.lines.mid(room - 1)).join(QLatin1Char(' '));
            fitted.lines = fitted.lines.mid(0, room - 1);
            fitted.lines.append(metrics.elidedText(rest + QChar(0x2026), Qt::ElideRight, box.width()));
            fitted.cut = true;
            return fitted;
        }
    }
    return fitted;
}

void ReportDrawing::drawFitted(QPainter& painter, const QRectF& box, const Fitted& fitted, const QColor& color)
{
    painter.save();
    painter.setFont(fitted.font);
    painter.setPen(color);
    for (qsizetype i = 0; i < fitted.lines.size(); ++i)
        painter.drawText(QRectF(box.x(), box.y() + qreal(i) * fitted.lineHeight, box.width(), fitted.lineHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, fitted.lines[i]);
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

QRectF ReportDrawing::traceStrip(qreal left, qreal right, qreal baseline, qreal rowPitch, qreal pixPerMv)
{
    const qreal reach = std::max(rowPitch, kTallestWaveMv * pixPerMv);
    return QRectF(QPointF(left, baseline - reach), QPointF(right, baseline + reach));
}

namespace {

QPointF heldIn(const QPointF& p, const QRectF& strip)
{
    // min over max rather than clamp: a strip lower than a pen is still a place to draw.
    return QPointF(p.x(), std::min(std::max(p.y(), strip.top()), strip.bottom()));
}

// Within the strip's width; not a number is never within.
bool alongStrip(const QPointF& p, const QRectF& strip)
{
    return p.x() >= strip.left() && p.x() <= strip.right() && !std::isnan(p.y());
}

// Point k is kept when it lies along the strip or is the first beyond it next to one that
// does, so that the line runs on to the strip's side as on paper.
bool keepsPoint(const QPolygonF& line, qsizetype k, const QRectF& strip)
{
    if (std::isnan(line[k].x()) || std::isnan(line[k].y()))
        return false;
    return alongStrip(line[k], strip) || (k > 0 && alongStrip(line[k - 1], strip)) ||
           (k + 1 < line.size() && alongStrip(line[k + 1], strip));
}

// The points of the line along the strip, held between its top and bottom or left at their
// heights; a point at an infinite height has no place unless it is held.
QPolygonF alongWidth(const QPolygonF& line, const QRectF& strip, bool hold)
{
    QPolygonF kept;
    kept.reserve(line.size());
    for (qsizetype k = 0; k < line.size(); ++k) {
        if (!keepsPoint(line, k, strip))
            continue;
        if (hold)
            kept.append(heldIn(line[k], strip));
        else if (std::isfinite(line[k].y()))
            kept.append(line[k]);
    }
    return kept;
}

// Each run of points in one pixel column cut to its first, lowest, highest and last.
QPolygonF fourAColumn(const QPolygonF& points)
{
    QPolygonF kept;
    qsizetype k = 0;
    while (k < points.size()) {
        const qreal column = std::floor(points[k].x());
        qsizetype low = k, high = k, end = k + 1;
        for (; end < points.size() && std::floor(points[end].x()) == column; ++end) {
            if (points[end].y() < points[low].y())
                low = end;
            if (points[end].y() > points[high].y())
                high = end;
        }
        kept.append(points[k]);
        for (qsizetype inner : {std::min(low, high), std::max(low, high)})
            if (inner != k && inner != end - 1)
                kept.append(points[inner]);
        if (end - 1 != k)
            kept.append(points[end - 1]);
        k = end;
    }
    return kept;
}

} // namespace

bool ReportDrawing::crosses(const QLineF& line, const QRectF& rect)
{
    if (rect.contains(line.p1()) || rect.contains(line.p2()))
        return true;
    const QLineF edges[] = {{rect.topLeft(), rect.topRight()},
                            {rect.topRight(), rect.bottomRight()},
                            {rect.bottomRight(), rect.bottomLeft()},
                            {rect.bottomLeft(), rect.topLeft()}};
    return std::any_of(std::begin(edges), std::end(edges), [&line](const QLineF& edge) {
        return line.intersects(edge, nullptr) == QLineF::BoundedIntersection;
    });
}

QPolygonF ReportDrawing::inStrip(const QPolygonF& line, const QRectF& strip)
{
    return fourAColumn(alongWidth(line, strip, true));
}

QPolygonF ReportDrawing::alongColumns(const QPolygonF& line, const QRectF& strip)
{
    return fourAColumn(alongWidth(line, strip, false));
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

namespace {

// A segment at most a pixel across and taller than the pen: the rectangle its stroke covers has
// the stroke's pixels to within a pixel, and fills in a fraction of a wide stroke's time. A
// trace at full scale is thousands of them.
bool upright(const QLineF& segment, qreal width)
{
    return std::abs(segment.dx()) < 1 && std::abs(segment.dy()) > width;
}

QRectF strokeBounds(const QLineF& segment, qreal width)
{
    const qreal half = width / 2;
    return QRectF(segment.p1(), segment.p2()).normalized().adjusted(-half, -half, half, half);
}

// The stroke's rectangle on whole pixels, each edge at the pixel nearest to it: no wider than
// the pen and a pixel, and filled without blending, many times faster than its anti-aliased
// outline.
QRect onPixels(const QRectF& bounds)
{
    return QRect(QPoint(int(std::lround(bounds.left())), int(std::lround(bounds.top()))),
                 QPoint(int(std::lround(bounds.right())) - 1, int(std::lround(bounds.bottom())) - 1));
}

// A column's span beside the one before it with the same top and bottom widens that one: a line
// that leaves the area in column after column is one rectangle, not thousands.
void addSpan(QList<QRect>& spans, const QRect& span)
{
    if (span.isEmpty())
        return;
    if (!spans.isEmpty()) {
        QRect& last = spans.last();
        if (last.top() == span.top() && last.bottom() == span.bottom() && span.left() <= last.right() + 1 &&
            span.right() >= last.left() - 1) {
            last = last.united(span);
            return;
        }
    }
    spans.append(span);
}

// The part of the segment inside the rectangle, or nothing: the pixels inside stay as they are,
// and the rasterizer is spared the thousands of pixels a full-scale stroke runs outside.
std::optional<QLineF> cutTo(const QLineF& segment, const QRectF& rect)
{
    qreal from = 0, to = 1;
    const qreal d[2] = {segment.dx(), segment.dy()};
    const qreal p0[2] = {segment.x1(), segment.y1()};
    const qreal low[2] = {rect.left(), rect.top()};
    const qreal high[2] = {rect.right(), rect.bottom()};
    for (int axis = 0; axis < 2; ++axis) {
        if (d[axis] == 0) {
            if (p0[axis] < low[axis] || p0[axis] > high[axis])
                return std::nullopt;
            continue;
        }
        qreal a = (low[axis] - p0[axis]) / d[axis];
        qreal b = (high[axis] - p0[axis]) / d[axis];
        if (a > b)
            std::swap(a, b);
        from = std::max(from, a);
        to = std::min(to, b);
        if (from > to)
            return std::nullopt;
    }
    return QLineF(segment.pointAt(from), segment.pointAt(to));
}

// A segment this many times taller than wide is drawn column by column: each piece's rectangle
// then lies within a pixel of its stroke.
constexpr qreal kSteepness = 8;

// Where one segment's ink goes: an upright one as its stroke's rectangle on whole pixels, cut to
// `area` when given; the others as a stroke, cut to a pen's width around the area so that the
// round caps at its edges stay whole.
void sortSegment(const QLineF& segment, qreal width, const QRectF* area, QList<QLineF>& strokes, QList<QRect>& spans)
{
    if (upright(segment, width)) {
        const QRectF bounds = strokeBounds(segment, width);
        addSpan(spans, onPixels(area ? bounds.intersected(*area) : bounds));
        return;
    }
    const std::optional<QLineF> inside =
        area ? cutTo(segment, area->adjusted(-width, -width, width, width)) : std::optional(segment);
    if (inside)
        strokes.append(*inside);
}

// The segments of the points, each upright one filled, the others stroked with round caps.
void drawSegments(QPainter& painter, const QPolygonF& points, const QColor& color, qreal width, const QRectF* area)
{
    if (points.size() < 2)
        return;
    QList<QLineF> segments;
    QList<QRect> spans;
    segments.reserve(points.size() - 1);
    for (qsizetype k = 1; k < points.size(); ++k) {
        const QLineF whole(points[k - 1], points[k]);
        // A steep segment over several columns: its pieces of half a column each are upright.
        const bool steep = std::abs(whole.dy()) > kSteepness * std::abs(whole.dx()) && std::abs(whole.dy()) > width;
        const int pieces = steep ? std::max(1, int(std::ceil(2 * std::abs(whole.dx())))) : 1;
        for (int i = 0; i < pieces; ++i)
            sortSegment(QLineF(whole.pointAt(qreal(i) / pieces), whole.pointAt(qreal(i + 1) / pieces)), width, area,
                        segments, spans);
    }
    painter.save();
    if (area)
        painter.setClipRect(*area, Qt::IntersectClip);
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // One stroke each: a tall one among many in one outline makes the rasterizer cross all the
    // others' edges on every row it spans.
    for (const QLineF& segment : segments)
        painter.drawLine(segment);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const QRect& rect : spans)
        painter.fillRect(rect, color);
    painter.restore();
}

constexpr qreal kQuarterPixel = 0.25;

} // namespace

void ReportDrawing::strokeSegments(QPainter& painter, const QPolygonF& line, const QColor& color, qreal width,
                                   const QRectF& strip)
{
    // The pen's half width inside top and bottom, so that the ink stays in the strip's height.
    const qreal half = width / 2;
    drawSegments(painter, simplified(inStrip(line, strip.adjusted(0, half, 0, -half)), kQuarterPixel), color, width,
                 nullptr);
}

void ReportDrawing::strokeWhole(QPainter& painter, const QPolygonF& line, const QColor& color, qreal width,
                                const QRectF& area)
{
    drawSegments(painter, simplified(alongColumns(line, area), kQuarterPixel), color, width, &area);
}

QImage ReportDrawing::canvas(const QSizeF& size, const QColor& fill)
{
    QImage image(QSize(std::max(1, int(std::ceil(size.width()))), std::max(1, int(std::ceil(size.height())))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

} // namespace corvana
