#pragma once

#include <QtGlobal>

namespace corvana {

// Who holds a socket on this machine, from the kernel's table of sockets (/proc/net/tcp) and the
// process's open files.
class SocketOwner
{
public:
    // Whether the process holds the socket listening on this port of 127.0.0.1.
    static bool holdsListener(qint64 pid, quint16 port);
};

} // namespace corvana
