#pragma once

#include "app/monitor/ProgressScales.h"

#include <QPainterPath>
#include <QPointF>

#include <cstdint>
#include <vector>

namespace corvana {

// The per-second curves of the progress bar, one sample per second at one width-per-second
// step from zeroSecondX. Within a piece each sample adds a quadratic curve to the midpoint
// between the previous sample and itself; a heart rate below 1 or an SpO2 of 50 or less ends
// the piece (the path moves to (−1, −1)) and the newest point becomes (0, 0).
class ProgressCurves
{
public:
    struct Axis
    {
        float zeroSecondX = 0.0f;
        float widthPerSecond = 0.0f;
        float barWidth = 0.0f;
        ProgressScales scales;
    };

    struct Curve
    {
        QPainterPath line;
        QPointF last;
        // Shown unless the series is empty, or for heart rate when its newest second is a gap.
        bool shown = false;
    };

    struct HeartRateCurve : Curve
    {
        // The line continued down to the base line and back to where the last piece began.
        QPainterPath fill;
        QPointF runStart;
        // Top of the fill's gradient: the smallest y of any point.
        qreal highestY = 0.0;
    };

    static HeartRateCurve heartRate(const std::vector<int16_t>& rates, const Axis& axis);
    static Curve spO2(const std::vector<int16_t>& values, const Axis& axis);
    // Straight segments through every second, 0 METs included.
    static Curve mets(const std::vector<float>& values, const Axis& axis);
};

} // namespace corvana
