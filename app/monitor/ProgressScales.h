#pragma once

namespace corvana {

// The vertical scales of the progress bar, fixed by its height h: heart rate and blood
// pressure 0 to 240 over the height, METs 0 to 24, SpO2 50 % at the bottom and 100 % two
// twelfths below the top. Every view drawn on the bar's axes uses these.
struct ProgressScales
{
    static ProgressScales forHeight(float height);

    float hrY(float bpm) const { return height - bpm * hr1Pix; }
    float bpY(float mmHg) const { return height - mmHg * bp1Pix; }
    float metY(float mets) const { return height - mets * met1Pix; }
    float spO2Y(float percent) const { return height - (percent - 50.0f) * spO21Pix; }

    float height = 0.0f;
    float hr1Pix = 0.0f;
    float bp1Pix = 0.0f;
    float met1Pix = 0.0f;
    float spO21Pix = 0.0f;
};

} // namespace corvana
