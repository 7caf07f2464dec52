#pragma once

#include "acquisition/filters/CLowpassFilter2.h"
#include "acquisition/filters/CornerChannelSet.h"

namespace corvana {

// Low-pass on every channel of a frame.
class CMultiChannelLowpass2 : public corvana::CornerChannelSet<CLowpassFilter2>
{
public:
    using CornerChannelSet::CornerChannelSet;
};

} // namespace corvana
