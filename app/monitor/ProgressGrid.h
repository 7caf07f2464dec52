#pragma once

#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>

#include <vector>

namespace corvana {

// The bar's dashed grid: evenly spaced horizontal lines and a vertical line at each minute. The
// lines stop short of the stage headers' texts, which keep their blocks' own background: a line
// through "8.0" read as "3.0".
class ProgressGrid
{
public:
    QList<QLineF> horizontal;
    QList<QLineF> minutes;

    // `rows` horizontal lines from the top edge down; `keepClear` in the bar's coordinates.
    static ProgressGrid make(const QSizeF& bar, int rows, const std::vector<double>& minuteXs,
                             const QList<QRectF>& keepClear);
    // The parts of a horizontal or vertical line that lie outside every rectangle.
    static QList<QLineF> outside(const QLineF& line, const QList<QRectF>& rects);
};

} // namespace corvana
