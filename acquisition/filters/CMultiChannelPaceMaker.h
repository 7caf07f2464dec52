#pragma once

#include "acquisition/filters/CPaceMaker.h"

#include <cstdint>
#include <vector>

namespace corvana {

// Pacemaker spike handling on every channel of a frame.
class CMultiChannelPaceMaker
{
public:
    CMultiChannelPaceMaker(int corner, bool extend, int rate, int channels);

    void Init();
    void Init(int corner, bool extend);
    // In place, channel i by handler i; results stored as 16-bit.
    void Remove(int16_t* frame);
    void Recover(int16_t* frame);
    // One value per channel into out.
    void GetSpikes(int16_t* out) const;
    void Type(int16_t* out) const;

private:
    std::vector<CPaceMaker> channels_;
};

} // namespace corvana
