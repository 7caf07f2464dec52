#include "tools/printservice/LoopbackUploadServer.h"

#include <QTcpSocket>

#include <sys/resource.h>

#include <algorithm>

namespace corvana {

LoopbackUploadServer::LoopbackUploadServer(const UploadConnection::Rules& rules, UploadConnection::Handler handler,
                                           QObject* parent)
    : QTcpServer(parent)
    , rules_(rules)
    , handler_(std::move(handler))
    , maxConnections_(maxConnections())
{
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
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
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

bool LoopbackUploadServer::makeRoom()
{
    if (open_.size() < maxConnections_)
        return true;
    UploadConnection* silent = nullptr;
    for (UploadConnection* c : std::as_const(open_))
        if (c->idle() && (!silent || c->silentMs() > silent->silentMs()))
            silent = c;
    if (!silent)
        return false;
    open_.removeOne(silent);
    silent->close("it was silent longest while the connections were all taken", false);
    return true;
}

} // namespace corvana
