#pragma once

#include "devices/ZKStressDevice.h"

namespace corvana {

// The plain ergometer model: its port opens with its line settings, and it sends, hears and
// reports nothing.
class ZKBicycle : public ZKStressDevice
{
public:
    using ZKStressDevice::ZKStressDevice;
};

} // namespace corvana
