#pragma once

#include "acquisition/decoder/EcgTypes.h"

#include <cstdint>

namespace corvana {

// The amplifier filters as the settings hold them.
struct AmplifierFilters
{
    bool emg = false;
    float lowPassHz = 40.0f;
    float mainsHz = 50.0f;
};

// What the amplifier connection needs of the main screen controller: its test state, its End
// action, the ECG intake for filler batches, and the settings it reads.
class AmplifierOwner
{
public:
    virtual ~AmplifierOwner() = default;

    virtual int64_t currentState() const = 0;
    virtual void endButtonAction() = 0;
    // Called off the main thread, as every ECG batch reaches the intake.
    virtual void appendECG(const EcgBatch& batch, int rate, bool isFakeECG) = 0;
    virtual bool openDemo() const = 0;
    virtual AmplifierFilters filters() const = 0;
};

} // namespace corvana
