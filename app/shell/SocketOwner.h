#pragma once

#include <QtGlobal>

#include <optional>

#include <sys/types.h>

class QAbstractSocket;

namespace corvana {

// Who owns the other end of a connection on this machine, from the kernel's table of sockets
// (/proc/net/tcp and tcp6): the user that opened the listener which took it.
class SocketOwner
{
public:
    static constexpr int kLookMs = 2000;

    // Nothing when the connection is not open or its other end is not in the table.
    static std::optional<uid_t> ofPeer(const QAbstractSocket& connection);
};

} // namespace corvana
