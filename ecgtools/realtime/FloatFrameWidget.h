#pragma once

#include <QRectF>
#include <QWidget>

class QPainter;

namespace corvana {

// A widget placed by a fractional frame. Qt places widgets on whole pixels, so the widget
// covers the smallest whole-pixel rectangle around the frame and shifts its painting by
// the fraction; drawing code then works in frame coordinates as if the frame were exact.
class FloatFrameWidget : public QWidget
{
public:
    explicit FloatFrameWidget(QWidget* parent = nullptr);

    // Places the widget; the frame is in the parent's frame coordinates.
    void setFrameRect(const QRectF& frame);
    QRectF frameRect() const { return m_frame; }

    // Where the frame's origin lies inside the widget (both in [0, 1)).
    QPointF frameOffset() const;

    // The frame of a child given in this frame's coordinates, in this widget's coordinates.
    QRectF childFrame(const QRectF& inFrame) const { return inFrame.translated(frameOffset()); }

    // The smallest rectangle with whole-point edges that holds r.
    static QRect wholePointRect(const QRectF& r);

protected:
    // Moves the painter's origin to the frame's origin.
    void alignToFrame(QPainter& painter) const;

private:
    QRectF m_frame;
};

} // namespace corvana
