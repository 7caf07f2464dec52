#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

namespace corvana::test {

// A bare HTTP/1.1 listener on an ephemeral loopback port: keeps every request it gets,
// head and body byte for byte, and answers each with the status and body it is given.
class RawHttpListener : public QObject
{
public:
    struct Request
    {
        QByteArray head;   // request line and headers, up to the blank line
        QByteArray body;
    };

    explicit RawHttpListener(int status = 200, QByteArray answer = {}) : status_(status), answer_(std::move(answer))
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                if (drops_ > 0) {
                    --drops_;
                    ++dropped_;
                    socket->abort();
                    socket->deleteLater();
                    continue;
                }
                serve(socket);
            }
        });
    }

    quint16 port() const { return server_.serverPort(); }
    const QList<Request>& requests() const { return requests_; }
    // The next `count` connections are dropped as soon as they come, unread and unanswered, as a
    // service does that closes a connection to make room.
    void dropNext(int count) { drops_ = count; }
    // Connections dropped so far.
    int dropped() const { return dropped_; }

    // The value of a header of a request head, or empty.
    static QByteArray header(const QByteArray& head, const QByteArray& name)
    {
        for (const QByteArray& line : head.split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }

private:
    void serve(QTcpSocket* socket)
    {
        auto* buffer = new QByteArray;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer->left(end);
            const qsizetype length = header(head, "Content-Length").toLongLong();
            if (buffer->size() < end + 4 + length)
                return;
            requests_.append({head, buffer->mid(end + 4, length)});
            buffer->remove(0, end + 4 + length);
            socket->write("HTTP/1.1 " + QByteArray::number(status_) + " Status\r\nContent-Length: "
                          + QByteArray::number(answer_.size()) + "\r\n\r\n" + answer_);
        });
    }

    QTcpServer server_;
    int status_;
    int drops_ = 0;
    int dropped_ = 0;
    QByteArray answer_;
    QList<Request> requests_;
};

} // namespace corvana::test
