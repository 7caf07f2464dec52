/*
 * Turns ST samples into painter paths at a given paper scale. The constructor fixes the scale; the
 * polylines take each x from the sample index and each y from the microvolts, and stay empty when
 * the rate is not positive.
 */
#include "app/stview/STTraceGeometry.h"

namespace corvana {

STTraceGeometry::STTraceGeometry(float pixPermm, float speedX, float rateY, float rate)
    : pixPermm_(pixPermm)
    , speedX_(speedX)
    , rateY_(rateY)
    , rate_(rate)
{
}

float STTraceGeometry::pointsPerSample() const
{
    // 4 points per mm at 25 mm/s and 500 samples per second gives 0.2.
    return isDrawable() ? pixPermm_ * speedX_ / rate_ : 0.0f;
}

float STTraceGeometry::height(float uv) const
{
    return uv * pixPermm_ * rateY_ / 1000.0f;
}

float STTraceGeometry::centredX0(float width, qsizetype count) const
{
    // 300 samples at 0.2 points take 60, so in a width of 100 they start at 20.
    return (width - float(count) * pointsPerSample()) / 2.0f;
}

QPainterPath STTraceGeometry::polyline(const STTemplate& samples, float x0, float middle, float shift) const
{
    QPainterPath path;
    if (!isDrawable())
        return path;
    for (qsizetype k = 0; k < samples.size(); ++k) {
        const QPointF point(xOf(x0, float(k)), yOf(samples[k], middle) + shift);
        k == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    return path;
}

QPainterPath STTraceGeometry::bandedPolyline(const STTemplate& samples, float x0, float middle, float shift,
                                             float minY, float maxY) const
{
    QPainterPath path;
    if (!isDrawable())
        return path;
    bool inPiece = false;
    for (qsizetype k = 0; k < samples.size(); ++k) {
        const QPointF point(xOf(x0, float(k)), yOf(samples[k], middle) + shift);
        // Dropping a sample ends the piece, so the next one inside the band starts with moveTo and
        // no line bridges the gap.
        if (point.y() < minY || point.y() > maxY) {
            inPiece = false;
            continue;
        }
        inPiece ? path.lineTo(point) : path.moveTo(point);
        inPiece = true;
    }
    return path;
}

QPainterPath STTraceGeometry::tick(float x, float middle, float halfLengthMm) const
{
    QPainterPath path;
    path.moveTo(x, middle - halfLengthMm * pixPermm_);
    path.lineTo(x, middle + halfLengthMm * pixPermm_);
    return path;
}

int16_t STTraceGeometry::jmsIndex(int16_t jms, int16_t j, float rate)
{
    // For jms 80, j 120 and 500 samples per second this is 40 + 120 = 160; a fraction is cut off.
    return int16_t(float(jms) * rate / 1000.0f + float(j));
}

} // namespace corvana
