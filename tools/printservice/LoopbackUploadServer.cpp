#include "tools/printservice/LoopbackUploadServer.h"

#include "tools/printservice/RequestSizeWatch.h"

#include <QTcpSocket>

#include <memory>

namespace corvana {

LoopbackUploadServer::LoopbackUploadServer(qint64 maxBodyBytes, QObject* parent)
    : QTcpServer(parent)
    , maxBodyBytes_(maxBodyBytes)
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
    // Connected before the HTTP server's own reader, so each chunk is seen before it is read.
    auto watch = std::make_shared<RequestSizeWatch>(maxBodyBytes_);
    connect(socket, &QTcpSocket::readyRead, socket, [socket, watch] {
        if (watch->feed(socket->peek(socket->bytesAvailable())))
            return;
        qWarning("Refused an upload: its body is larger than allowed or of unknown length.");
        socket->readAll();
        socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    });
    addPendingConnection(socket);
}

} // namespace corvana
