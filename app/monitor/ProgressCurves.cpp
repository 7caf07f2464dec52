/*
 * Turns per-second samples into painter paths, with the scales giving y and a running x giving the
 * time. Heart rate and SpO2 pass their points through PieceJoiner, which breaks the line at a gap,
 * while METs are joined directly. The heart-rate curve also yields a closed area for filling.
 */
#include "app/monitor/ProgressCurves.h"

#include "app/monitor/ProgressLog.h"
#include "ecgtools/util/Tolvane.h"

#include <optional>

namespace corvana {

namespace {

const QPointF kGapMove(-1, -1);

// Joins the pieces of a curve point by point; a gap forgets the previous point.
class PieceJoiner
{
public:
    explicit PieceJoiner(QPainterPath& path)
        : path_(path)
    {
    }

    // True when p starts a new piece.
    bool add(const QPointF& p)
    {
        const bool starts = !previous_;
        // The previous sample is the control point and the midpoint is the end. Samples at x 10,
        // 12 and 14 start the line at 10, then end curves at 11 and 13, so the line stops half a
        // step before the newest sample.
        if (starts)
            path_.moveTo(p);
        else
            path_.quadTo(*previous_, Tolvane::middlePointA(*previous_, p));
        previous_ = p;
        return starts;
    }
    void gap()
    {
        // A move draws nothing, and the next sample makes its own move, so no segment crosses the
        // gap.
        path_.moveTo(kGapMove);
        previous_.reset();
    }

private:
    // Refers to the curve's own path, which must outlive the joiner.
    QPainterPath& path_;
    std::optional<QPointF> previous_;
};

} // namespace

ProgressCurves::HeartRateCurve ProgressCurves::heartRate(const std::vector<int16_t>& rates, const Axis& axis)
{
    HeartRateCurve curve;
    if (rates.empty())
        return curve;
    const float h = axis.scales.height;
    // y grows downwards, so the search for the top starts at the base line.
    curve.highestY = h;
    PieceJoiner joiner(curve.line);
    qreal x = axis.zeroSecondX;
    bool lastWasGap = false;
    bool reported = false;
    for (const int16_t rate : rates) {
        lastWasGap = rate < 1;
        if (lastWasGap) {
            curve.last = QPointF(0, 0);
            joiner.gap();
        } else {
            const QPointF p(x, axis.scales.hrY(rate));
            curve.last = p;
            if (joiner.add(p))
                curve.runStart = p;
            curve.highestY = std::min(curve.highestY, p.y());
        }
        // Advances over gaps too, so that later samples keep their own second.
        x += axis.widthPerSecond;
        if (x > axis.barWidth && !reported) {
            qCInfo(lcProgress) << "HR more length.";
            reported = true;
        }
    }
    curve.shown = !lastWasGap;
    if (curve.shown) {
        curve.fill = curve.line;
        // x is already one step past the newest sample: from 0 with step 2, three samples leave x
        // at 6 and the last sample at 4. The base then runs back to zeroSecondX, even if the last
        // piece began later.
        curve.fill.lineTo(x, h);
        curve.fill.lineTo(axis.zeroSecondX, h);
        curve.fill.lineTo(curve.runStart);
        curve.fill.closeSubpath();
    }
    return curve;
}

ProgressCurves::Curve ProgressCurves::spO2(const std::vector<int16_t>& values, const Axis& axis)
{
    Curve curve;
    if (values.empty())
        return curve;
    PieceJoiner joiner(curve.line);
    qreal x = axis.zeroSecondX;
    bool reported = false;
    for (const int16_t value : values) {
        if (value > 50) {
            curve.last = QPointF(x, axis.scales.spO2Y(value));
            joiner.add(curve.last);
        } else {
            curve.last = QPointF(0, 0);
            joiner.gap();
        }
        x += axis.widthPerSecond;
        if (x > axis.barWidth && !reported) {
            qCInfo(lcProgress) << "SpO2 more length";
            reported = true;
        }
    }
    curve.shown = true;
    return curve;
}

ProgressCurves::Curve ProgressCurves::mets(const std::vector<float>& values, const Axis& axis)
{
    Curve curve;
    if (values.empty())
        return curve;
    qreal x = axis.zeroSecondX;
    for (const float value : values) {
        curve.last = QPointF(x, axis.scales.metY(value));
        // A line on an empty path would start at (0, 0), so the first sample moves instead.
        if (curve.line.elementCount() == 0)
            curve.line.moveTo(curve.last);
        else
            curve.line.lineTo(curve.last);
        x += axis.widthPerSecond;
    }
    curve.shown = true;
    return curve;
}

} // namespace corvana
