#pragma once

#include "platform/serial/SerialPacketPattern.h"

#include <QByteArray>
#include <QVariant>

namespace corvana {

// A block of bytes that expects an answer: the port sends queued requests one at a time,
// the next one once the answer pattern has arrived or the time-out has passed.
struct SerialRequest
{
    QByteArray data;
    QVariant userInfo;
    double timeoutSeconds = 0.0; // 0 or less: wait for the answer without limit
    SerialPacketPattern response;
};

} // namespace corvana
