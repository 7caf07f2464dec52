/*
 * Derives pixels per unit from the bar height: at 480 px one bpm takes 2 px, one MET 20.
 */
#include "app/monitor/ProgressScales.h"

namespace corvana {

ProgressScales ProgressScales::forHeight(float height)
{
    ProgressScales scales;
    scales.height = height;
    scales.hr1Pix = height / 240.0f;
    scales.bp1Pix = height / 240.0f;
    scales.met1Pix = 10.0f * scales.hr1Pix;
    scales.spO21Pix = height * 10.0f / 12.0f / 50.0f;
    return scales;
}

} // namespace corvana
