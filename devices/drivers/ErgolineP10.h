#pragma once

#include "devices/drivers/LetterCommandErgometer.h"

namespace corvana {

// Ergoline ergometer; its answers are not decoded, only their size is printed.
class ErgolineP10 : public LetterCommandErgometer
{
public:
    using LetterCommandErgometer::LetterCommandErgometer;

protected:
    const Commands& commands() const override;
    void handleReceivedData(const QByteArray& data) override;
};

} // namespace corvana
