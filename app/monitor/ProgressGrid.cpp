/*
 * Lays out the full grid lines and cuts out the parts that cross the rectangles to keep clear.
 * make passes each line through outside, which collects the spans the rectangles cover, sorts them
 * and sweeps along the line once, keeping what lies between them.
 */
#include "app/monitor/ProgressGrid.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace corvana {

namespace {

// The span of `rect` along the line, when the line passes through it.
std::optional<std::pair<qreal, qreal>> spanOn(const QLineF& line, const QRectF& rect, bool vertical)
{
    const qreal across = vertical ? line.x1() : line.y1();
    const qreal low = vertical ? rect.left() : rect.top();
    const qreal high = vertical ? rect.right() : rect.bottom();
    // A line that runs exactly along a rectangle's edge counts as passing through it.
    if (across < low || across > high)
        return std::nullopt;
    return vertical ? std::pair(rect.top(), rect.bottom()) : std::pair(rect.left(), rect.right());
}

} // namespace

QList<QLineF> ProgressGrid::outside(const QLineF& line, const QList<QRectF>& rects)
{
    // Any line that is not vertical is treated as horizontal at y1, so a slanted line must not be
    // passed in.
    const bool vertical = line.x1() == line.x2();
    const auto along = [vertical](const QPointF& p) { return vertical ? p.y() : p.x(); };
    const auto point = [&line, vertical](qreal t) { return vertical ? QPointF(line.x1(), t) : QPointF(t, line.y1()); };
    std::vector<std::pair<qreal, qreal>> cuts;
    for (const QRectF& rect : rects) {
        if (const auto span = spanOn(line, rect, vertical))
            cuts.push_back(*span);
    }
    std::sort(cuts.begin(), cuts.end());
    QList<QLineF> parts;
    qreal from = std::min(along(line.p1()), along(line.p2()));
    const qreal end = std::max(along(line.p1()), along(line.p2()));
    // On a line from 0 to 100, cuts 20–40 and 30–60 leave 0–20 and 60–100.
    for (const auto& [low, high] : cuts) {
        if (low > from)
            parts.append(QLineF(point(from), point(std::min(low, end))));
        // The maximum keeps the sweep from stepping back when a rectangle's span lies within an
        // earlier one.
        from = std::max(from, high);
        if (from >= end)
            return parts;
    }
    parts.append(QLineF(point(from), point(end)));
    return parts;
}

ProgressGrid ProgressGrid::make(const QSizeF& bar, int rows, const std::vector<double>& minuteXs,
                                const QList<QRectF>& keepClear)
{
    ProgressGrid grid;
    for (int k = 0; k < rows; ++k) {
        // Height 300 with 3 rows gives y 0, 100 and 200: none on the bottom edge.
        const qreal y = bar.height() * k / rows;
        grid.horizontal += outside(QLineF(0, y, bar.width(), y), keepClear);
    }
    for (const double x : minuteXs)
        grid.minutes += outside(QLineF(x, 0, x, bar.height()), keepClear);
    return grid;
}

} // namespace corvana
