#include "tools/printservice/LoopbackUploadServer.h"

#include <QTcpSocket>

#include <algorithm>

namespace corvana {

LoopbackUploadServer::LoopbackUploadServer(qint64 maxBodyBytes, UploadConnection::Handler handler, QObject* parent)
    : QTcpServer(parent)
    , maxBodyBytes_(maxBodyBytes)
    , handler_(std::move(handler))
{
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
    auto* connection = new UploadConnection(socket, maxBodyBytes_, handler_, this);
    open_.append(connection);
    connect(connection, &QObject::destroyed, this, [this, connection] { open_.removeOne(connection); });
}

bool LoopbackUploadServer::makeRoom()
{
    if (open_.size() < kMaxConnections)
        return true;
    const auto idle = std::find_if(open_.cbegin(), open_.cend(), [](const UploadConnection* c) { return c->idle(); });
    if (idle == open_.cend())
        return false;
    UploadConnection* oldest = *idle;
    open_.erase(idle);
    oldest->close("it waited longest while the connections were all taken", false);
    return true;
}

} // namespace corvana
