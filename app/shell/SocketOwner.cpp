#include "app/shell/SocketOwner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QtEndian>

namespace corvana {

namespace {

// 127.0.0.1 and the port as the table writes them: the address's bytes in network order, read as
// a number of this machine, then the port, both in hex.
QByteArray loopbackAddress(quint16 port)
{
    const quint32 address = qToBigEndian(quint32(0x7F000001));
    return QByteArray::number(address, 16).rightJustified(8, '0').toUpper() + ':'
           + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
}

// The inode of the socket listening there, or empty.
QByteArray listenerInode(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    constexpr qsizetype kStateField = 3;
    constexpr qsizetype kInodeField = 9;
    const QByteArray local = loopbackAddress(port);
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > kInodeField && fields[1] == local && fields[kStateField] == "0A")
            return fields[kInodeField];
    }
    return {};
}

} // namespace

bool SocketOwner::holdsListener(qint64 pid, quint16 port)
{
    const QByteArray inode = listenerInode(port);
    if (pid <= 0 || inode.isEmpty())
        return false;
    const QString socket = QStringLiteral("socket:[%1]").arg(QString::fromLatin1(inode));
    const QDir files(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& file : files.entryInfoList(QDir::System | QDir::NoDotAndDotDot))
        if (file.symLinkTarget().endsWith(socket))
            return true;
    return false;
}

} // namespace corvana
