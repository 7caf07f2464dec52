/*
 * Paints a vertical colour legend one pixel row at a time, each in the colour of its level.
 */
#include "app/stview/STColorScale.h"

#include "app/settings/zkStressTestGlobal.h"

#include <QPainter>

namespace corvana {

QImage STColorScale::image(int width, int height)
{
    if (width < 1 || height < 1)
        return QImage();
    QImage scale(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scale);
    for (int row = 0; row < height; ++row) {
        painter.setPen(zkStressTestGlobal::stColor(levelAtRow(row, height)));
        painter.drawLine(0, row, width - 1, row);
    }
    return scale;
}

float STColorScale::levelAtRow(int row, int height)
{
    // Half a row is added to sample the middle: of 4 rows, row 0 gives 0.375 and row 3 gives
    // -0.375.
    return kTopMv - (float(row) + 0.5f) / float(height) * (kTopMv - kBottomMv);
}

} // namespace corvana
