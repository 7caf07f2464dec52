#pragma once

#include <QRectF>

namespace corvana {

// The columns of the on-screen tabular summary, shared by its header and its rows: a margin
// of 60 design units each side and a column unit of (width − 120) / 15.2.
struct TabularScreenColumns
{
    enum Column { Phase, Stage, Time, Load, Grade, Met, HR, BP, RPP, SpO2, ST, Comment, Operation, kCount };

    // The column's frame at y with the given height; the header's stage column is 20 units
    // narrower than the rows'.
    static QRectF frame(Column column, qreal width, float scale, qreal y, qreal height, bool header = false);
};

} // namespace corvana
