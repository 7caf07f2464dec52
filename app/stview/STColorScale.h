#pragma once

#include <QImage>

namespace corvana {

// The vertical ST colour scale, +0.5 mV at the top edge to -0.5 mV at the bottom, painted row by
// row from the global style's `stColor` so that legends, bands and curves agree with it.
class STColorScale
{
public:
    STColorScale() = delete;

    static constexpr float kTopMv = 0.5f;
    static constexpr float kBottomMv = -0.5f;

    // An image `width` × `height` pixels; empty for a size below one pixel.
    static QImage image(int width, int height);
    // The level at the middle of pixel row `row` of a scale `height` rows high.
    static float levelAtRow(int row, int height);
};

} // namespace corvana
