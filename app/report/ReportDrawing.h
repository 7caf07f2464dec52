#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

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
    // One line of text at the top of the rectangle (vertically centred when `centred`),
    // clipped at its edges, or ended with an ellipsis when `elide`.
    static void label(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& color,
                      Qt::Alignment alignment, const QString& text, bool elide = false, bool centred = true);
    // A horizontal band: a 2 px line through the middle of `frame` and, at its right end, a
    // tag label `tagSize` large with a body `bodyWidth` wide and the text in white.
    static void tagBand(QPainter& painter, const QRectF& frame, const QColor& color, const QSizeF& tagSize,
                        qreal bodyWidth, qreal fontSize, const QString& text);
    // A transparent ARGB canvas of the size rounded up.
    static QImage canvas(const QSizeF& size, const QColor& fill = Qt::transparent);
};

} // namespace corvana
