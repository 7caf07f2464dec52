#include "devices/drivers/ErgolineP10.h"

#include <cstdio>

namespace corvana {

const LetterCommandErgometer::Commands& ErgolineP10::commands() const
{
    static const Commands commands{"W", {"D", "B"}, "s", 3, {"S"}};
    return commands;
}

void ErgolineP10::handleReceivedData(const QByteArray& data)
{
    std::printf("ErgolineP10 received %lld bytes\n", static_cast<long long>(data.size()));
    std::fflush(stdout);
}

} // namespace corvana
