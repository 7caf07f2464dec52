#include "tools/printservice/LoopbackUploadServer.h"

#include <QTcpSocket>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <tuple>

namespace corvana {

LoopbackUploadServer::LoopbackUploadServer(const UploadConnection::Rules& rules, UploadConnection::Handler handler,
                                           QObject* parent)
    : QTcpServer(parent)
    , rules_(rules)
    , handler_(std::move(handler))
    , maxConnections_(maxConnections())
{
    setMaxPendingConnections(kAcceptBatch);
    setListenBacklogSize(kListenBacklog);
}

qsizetype LoopbackUploadServer::maxConnections()
{
    rlimit files{};
    // Each connection may hold its socket and a temporary file for its body.
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur >= rlim_t(kReservedFiles + 2 * kMaxConnections))
        return kMaxConnections;
    return std::max<qsizetype>(1, (qsizetype(files.rlim_cur) - kReservedFiles) / 2);
}

void LoopbackUploadServer::incomingConnection(qintptr descriptor)
{
    if (!admitting_) {
        admitting_ = true;
        QMetaObject::invokeMethod(this, &LoopbackUploadServer::admitPending, Qt::QueuedConnection);
    }
    // Most of a flood's connections are closed by the time they are taken: closing each at once
    // costs little next to a socket of its own, so the queue drains faster than a flood fills it.
    if (endedUnsent(descriptor)) {
        ::close(int(descriptor));
        // The listener stops taking once its pending limit is met: a limit of none ends the batch.
        if (++closedInBatch_ >= kClosedBatch)
            setMaxPendingConnections(0);
        return;
    }
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Held as pending, the system's queue is left alone once a batch is full.
    addPendingConnection(socket);
}

void LoopbackUploadServer::admitPending()
{
    admitting_ = false;
    // Taking may have stopped with no connection pending whose admission would restart it.
    closedInBatch_ = 0;
    setMaxPendingConnections(kAcceptBatch);
    resumeAccepting();
    while (QTcpSocket* socket = nextPendingConnection())
        admit(socket);
}

void LoopbackUploadServer::admit(QTcpSocket* socket)
{
    if (!socket->peerAddress().isLoopback()) {
        qWarning("Refused a connection from %s: uploads come from this machine only.",
                 qPrintable(socket->peerAddress().toString()));
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (!makeRoom()) {
        qWarning("Refused a connection: %lld uploads are under way.", static_cast<long long>(open_.size()));
        socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        return;
    }
    auto* connection = new UploadConnection(socket, rules_, handler_, this);
    open_.append(connection);
    connect(connection, &QObject::destroyed, this, [this, connection] { open_.removeOne(connection); });
}

bool LoopbackUploadServer::endedUnsent(qintptr descriptor)
{
    char first = 0;
    const ssize_t peeked = ::recv(int(descriptor), &first, 1, MSG_PEEK | MSG_DONTWAIT);
    return peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

bool LoopbackUploadServer::makeRoom()
{
    if (open_.size() < maxConnections_)
        return true;
    UploadConnection* leaving = nullptr;
    for (UploadConnection* c : std::as_const(open_))
        if (c->idle() && (!leaving || givesWayBefore(*c, *leaving)))
            leaving = c;
    if (!leaving)
        return false;
    open_.removeOne(leaving);
    leaving->close("it gave way while the connections were all taken", false);
    return true;
}

bool LoopbackUploadServer::givesWayBefore(const UploadConnection& a, const UploadConnection& b)
{
    const auto rank = [](const UploadConnection& c) { return std::tuple(c.proven(), c.sentUnread()); };
    const auto first = rank(a);
    const auto second = rank(b);
    return first != second ? first < second : a.silentBefore(b);
}

} // namespace corvana
