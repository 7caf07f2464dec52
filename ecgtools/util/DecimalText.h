#pragma once

#include <QString>

namespace corvana {

// A measured value as text with a fixed number of decimals, rounded as printf rounds. A value
// that rounds to zero reads "0.0", never "-0.0": on a signed report a signed zero reads as a
// depression that was not measured. Thread-safe.
class DecimalText
{
public:
    DecimalText() = delete;
    static QString of(double value, int decimals);
};

} // namespace corvana
