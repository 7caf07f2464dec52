#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <span>

class QPainter;

namespace corvana {

// The small drawing vocabulary the report pages share: colours by hex digits, page fonts in
// page pixels, strokes with optional dashes, one-line labels and transparent canvases.
class ReportDrawing
{
public:
    ReportDrawing() = delete;

    static QColor hex(const char* digits, float alpha = 1.0f);
    static QFont font(const char* face, qreal pixelSize);
    // Round caps and joins; `dashes` in pixels (on, off, ...), solid when empty.
    static void stroke(QPainter& painter, const QPainterPath& path, const QColor& color, qreal width,
                       const QList<qreal>& dashes = {});
    // One line of text centred in the rectangle's height, clipped at its edges, or ended with
    // an ellipsis when `elide`.
    static void label(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& color,
                      Qt::Alignment alignment, const QString& text, bool elide = false);
    // A horizontal band: a 2 px line through the middle of `frame` and the tag label `tag`
    // with a body `bodyWidth` wide and the text in white.
    static void tagBand(QPainter& painter, const QRectF& frame, const QColor& color, const QRectF& tag,
                        qreal bodyWidth, qreal fontSize, const QString& text);
    // One ECG trace, sample k at (zeroX + k × step, middleY − value × pixPerUv). Where several
    // samples share a pixel column only the first, lowest, highest and last of them are kept:
    // the same picture at a fraction of the rasterizer's work.
    static QPolygonF traceLine(std::span<const int16_t> samples, float zeroX, float step, float middleY,
                               float pixPerUv);
    // Strokes a long trace `width` px thick (1 or more) as overlaid hairlines, which the raster
    // engine draws many times faster than a wide pen over tens of thousands of points.
    static void strokeTrace(QPainter& painter, const QPolygonF& trace, const QColor& color, int width);
    // The line with the points dropped that lie within `tolerance` px of the chord that
    // replaces them; the first and last points and every turn beyond the tolerance stay.
    // A chord spans at most `maximumSpan` points, which bounds the work on straight runs.
    static QPolygonF simplified(const QPolygonF& line, qreal tolerance, qsizetype maximumSpan = 64);
    // Strokes a polyline `width` px thick as its separate segments with round caps: the same
    // picture as a round-joined line, where the rasterizer takes many times longer over one
    // long outline folded back on itself at every sample. Points closer than a quarter pixel
    // to the line are left out first: a trace at 300 dpi looks the same with a sixth of them.
    static void strokeSegments(QPainter& painter, const QPolygonF& line, const QColor& color, qreal width);
    // A transparent ARGB canvas of the size rounded up.
    static QImage canvas(const QSizeF& size, const QColor& fill = Qt::transparent);
};

} // namespace corvana
