#include "devices/drivers/ErgometricsP3.h"

namespace corvana {

const LetterCommandErgometer::Commands& ErgometricsP3::commands() const
{
    static const Commands commands{"", {"W", "D"}, "S", 2, {"S", "U"}};
    return commands;
}

} // namespace corvana
