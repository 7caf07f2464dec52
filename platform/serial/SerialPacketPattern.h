#pragma once

#include <QByteArray>
#include <QVariant>

namespace corvana {

// An exact byte sequence to watch for in what a port receives, with a value for the caller.
struct SerialPacketPattern
{
    QByteArray bytes;
    QVariant userInfo;

    bool operator==(const SerialPacketPattern& other) const
    {
        return bytes == other.bytes && userInfo == other.userInfo;
    }
};

} // namespace corvana
