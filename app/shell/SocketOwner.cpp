#include "app/shell/SocketOwner.h"

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QThread>
#include <QtEndian>

#include <cstring>

namespace corvana {

namespace {

// An address and port as the table writes them: each 32-bit word of the address in network
// order, read as a number of this machine and written as 8 hex digits, then the port in hex.
QByteArray tableAddress(const QHostAddress& address, quint16 port, bool ipv6)
{
    QByteArray bytes;
    if (!ipv6) {
        const quint32 v4 = qToBigEndian(address.toIPv4Address());
        bytes = QByteArray(reinterpret_cast<const char*>(&v4), 4);
    } else {
        bool isV4 = false;
        const quint32 v4 = address.toIPv4Address(&isV4);
        const Q_IPV6ADDR v6 = isV4 ? QHostAddress(QStringLiteral("::ffff:") + QHostAddress(v4).toString()).toIPv6Address()
                                   : address.toIPv6Address();
        bytes = QByteArray(reinterpret_cast<const char*>(v6.c), 16);
    }
    QByteArray written;
    for (qsizetype at = 0; at < bytes.size(); at += 4) {
        quint32 word = 0;
        std::memcpy(&word, bytes.constData() + at, 4);
        written += QByteArray::number(word, 16).rightJustified(8, '0').toUpper();
    }
    return written + ':' + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
}

// The owner of the socket with this local and remote end in one table, or nothing.
std::optional<uid_t> ownerIn(const QString& table, const QByteArray& local, const QByteArray& remote)
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        constexpr qsizetype kUidField = 7;
        if (fields.size() > kUidField && fields[1] == local && fields[2] == remote) {
            bool ok = false;
            const uid_t uid = fields[kUidField].toUInt(&ok);
            if (ok)
                return uid;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<uid_t> SocketOwner::ofPeer(const QAbstractSocket& connection)
{
    if (connection.state() != QAbstractSocket::ConnectedState)
        return std::nullopt;
    // The other end is the socket whose local end is our peer and whose remote end is us. It may
    // enter the table a moment after our end is connected.
    QElapsedTimer waited;
    waited.start();
    do {
        for (const bool ipv6 : {false, true}) {
            const auto owner = ownerIn(ipv6 ? QStringLiteral("/proc/net/tcp6") : QStringLiteral("/proc/net/tcp"),
                                       tableAddress(connection.peerAddress(), connection.peerPort(), ipv6),
                                       tableAddress(connection.localAddress(), connection.localPort(), ipv6));
            if (owner)
                return owner;
        }
        QThread::msleep(10);
    } while (waited.elapsed() < kLookMs);
    return std::nullopt;
}

} // namespace corvana
