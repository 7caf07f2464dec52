#pragma once

#include "devices/drivers/LetterCommandErgometer.h"

namespace corvana {

// Ergometrics ergometer: the power digits without a letter; answers are discarded.
class ErgometricsP3 : public LetterCommandErgometer
{
public:
    using LetterCommandErgometer::LetterCommandErgometer;

protected:
    const Commands& commands() const override;
};

} // namespace corvana
