#pragma once

#include "devices/drivers/LetterCommandErgometer.h"

// Ergometrics ergometer: the power digits without a letter; answers are discarded.
class ErgometricsP3 : public LetterCommandErgometer
{
public:
    using LetterCommandErgometer::LetterCommandErgometer;

protected:
    const Commands& commands() const override;
};
