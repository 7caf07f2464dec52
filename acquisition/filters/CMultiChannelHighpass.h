#pragma once

#include "acquisition/filters/CHighpassFilter.h"
#include "acquisition/filters/CornerChannelSet.h"

namespace corvana {

// High-pass on every channel of a frame.
class CMultiChannelHighpass : public corvana::CornerChannelSet<CHighpassFilter>
{
public:
    using CornerChannelSet::CornerChannelSet;
};

} // namespace corvana
