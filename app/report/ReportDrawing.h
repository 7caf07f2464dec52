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
#include <QStringList>

class QPainter;

namespace corvana {

// The small drawing vocabulary the report pages share: colours by hex digits, page fonts in
// page pixels, strokes with optional dashes, one-line labels and transparent canvases.
class ReportDrawing
{
public:
    static constexpr qreal kTallestWaveMv = 2;

    ReportDrawing() = delete;

    static QColor hex(const char* digits, float alpha = 1.0f);
    static QFont font(const char* face, qreal pixelSize);
    // Round caps and joins; `dashes` in pixels (on, off, ...), solid when empty.
    static void stroke(QPainter& painter, const QPainterPath& path, const QColor& color, qreal width,
                       const QList<qreal>& dashes = {});
    // One line of text centred in the rectangle's height, its letters whole where the rectangle is
    // as high as they are (zkTextAttributes::wholeLine), clipped at its edges, or ended with an
    // ellipsis when `elide`.
    static void label(QPainter& painter, const QRectF& rect, const QFont& font, const QColor& color,
                      Qt::Alignment alignment, const QString& text, bool elide = false);
    // Text set in a box: its own line breaks kept, longer lines wrapped at words; the font is
    // made smaller, down to `smallest` pixels, until every line fits the box's height, and what
    // still does not fit ends in an ellipsis.
    struct Fitted
    {
        QFont font;
        QStringList lines;
        qreal lineHeight = 0;
        bool cut = false; // the text did not fit whole
    };
    static Fitted fit(const QString& text, const QFont& font, const QSizeF& box, qreal smallest);
    // The fitted lines one under the other from the box's top left.
    static void drawFitted(QPainter& painter, const QRectF& box, const Fitted& fitted, const QColor& color);
    // A horizontal band: a 2 px line through the middle of `frame` and the tag label `tag`
    // with a body `bodyWidth` wide and the text in white.
    static void tagBand(QPainter& painter, const QRectF& frame, const QColor& color, const QRectF& tag,
                        qreal bodyWidth, qreal fontSize, const QString& text);
    // The band one trace may use: up to its neighbours' baselines, and never less than
    // kTallestWaveMv either side, so close rows still show a normal QRS whole.
    static QRectF traceStrip(qreal left, qreal right, qreal baseline, qreal rowPitch, qreal pixPerMv);
    // The line cut to the strip's width (one point past each side stays, so that it runs on to
    // the side) and each run of points in one pixel column cut to its first, lowest, highest and
    // last: the same picture, at most four points per column whatever the samples. Points that
    // are not numbers, or lie at an infinite height, are left out.
    static QPolygonF alongColumns(const QPolygonF& line, const QRectF& strip);
    // The same with every point held between the strip's top and bottom (a pen at the paper's
    // edge draws flat); infinite heights are held too.
    static QPolygonF inStrip(const QPolygonF& line, const QRectF& strip);
    // Whether the line ends in the rectangle or cuts one of its edges.
    static bool crosses(const QLineF& line, const QRectF& rect);
    // The line with the points dropped that lie within `tolerance` px of the chord that
    // replaces them; the first and last points and every turn beyond the tolerance stay.
    // A chord spans at most `maximumSpan` points, which bounds the work on straight runs.
    static QPolygonF simplified(const QPolygonF& line, qreal tolerance, qsizetype maximumSpan = 64);
    // Strokes a polyline `width` px thick, its ink within the height of `strip` (the caps at its
    // ends may reach half a pen past the sides), as its separate segments with round caps: the
    // same picture as a round-joined line, where the rasterizer takes many times longer over one
    // long outline folded back on itself at every sample. Points closer than a quarter pixel to
    // the line are left out first: a trace at 300 dpi looks the same with a sixth of them.
    // Segments at most a pixel across and taller than the pen are filled as the rectangle their
    // stroke covers, which has the stroke's pixels to within a pixel.
    static void strokeSegments(QPainter& painter, const QPolygonF& line, const QColor& color, qreal width,
                               const QRectF& strip);
    // The same stroke at the line's true heights, never held: where the line leaves `area` its
    // ink is cut at the area's edge as paper cuts it, and where it comes back it is drawn on.
    // A column's many points are the one upright span their line covers, and spans cut alike
    // in neighbouring columns are filled as one.
    static void strokeWhole(QPainter& painter, const QPolygonF& line, const QColor& color, qreal width,
                            const QRectF& area);
    // A transparent ARGB canvas of the size rounded up.
    static QImage canvas(const QSizeF& size, const QColor& fill = Qt::transparent);
};

} // namespace corvana
