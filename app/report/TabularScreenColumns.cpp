/*
 * Maps a column of the on-screen table to its rectangle by laying out every span for the given
 * width and scale and picking one, so a header and rows drawn with equal width and scale line up.
 */
#include "app/report/TabularScreenColumns.h"

#include <array>

namespace corvana {

QRectF TabularScreenColumns::frame(Column column, qreal width, float scale, qreal y, qreal height, bool header)
{
    const float s = scale;
    const float m = 60 * s;
    // Single precision, as the column unit has always been held.
    const float u = float(width - 120 * s) / 15.2f;
    struct Span
    {
        float x;
        float width;
    };
    // Indexed by the Column enum, so the order must match; kCount is no valid argument. At width
    // 1640 and scale 1, u is 100: Time starts at 360 and Operation ends at 1580, 60 before the
    // edge.
    const std::array<Span, kCount> spans = {{
        {m + 20 * s, 1.8f * u - 20 * s},
        {m + 1.8f * u + 20 * s, header ? 1.2f * u - 20 * s : 1.2f * u},
        {m + 3 * u, u},
        {m + 4 * u, u},
        {m + 5 * u, u},
        {m + 6 * u, u},
        {m + 7 * u, u},
        {m + 8 * u, u},
        {m + 9 * u, 1.2f * u},
        {m + 10.2f * u, u},
        {m + 11.2f * u, u},
        {m + 12.2f * u + 20 * s, 2 * u - 20 * s},
        {m + 14.2f * u, u},
    }};
    const Span& span = spans[std::size_t(column)];
    return {span.x, y, span.width, height};
}

} // namespace corvana
