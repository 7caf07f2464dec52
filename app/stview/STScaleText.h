#pragma once

#include <QString>

namespace corvana {

// The paper speed and gain caption of the ST template views ("25mm/s    10mm/mV"), made from
// the speed and gain the traces are drawn at, so that a smaller gain is said, not implied.
class STScaleText
{
public:
    STScaleText() = delete;

    static QString of(float speedX, float rateY);
};

} // namespace corvana
