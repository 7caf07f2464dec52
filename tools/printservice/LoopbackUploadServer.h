#pragma once

#include "tools/printservice/UploadConnection.h"

#include <QList>
#include <QTcpServer>

class QTcpSocket;

namespace corvana {

// The listening socket of the print service: it lets in connections from this machine only and
// hands each to an UploadConnection that answers its requests through the handler. At most
// maxConnections() are open: a new one takes the place of one that would lose nothing, so a
// flood of idle or stalled connections neither exhausts the service nor keeps a real upload out.
// One that never carried the key gives way before one that did (anyone on the machine can open
// the first, only the key's holder the others), one with nothing unread before one whose bytes
// wait to be read (it is not silent, only not read yet), and the one silent longest first.
class LoopbackUploadServer : public QTcpServer
{
    Q_OBJECT
public:
    static constexpr qsizetype kMaxConnections = 128;
    // Connections taken from the system at one go: the open ones are read between batches, so
    // that a flood of new connections cannot hold up the requests of those already in.
    static constexpr int kAcceptBatch = 32;
    // Connections their client closed unsent, closed at one go: each costs little, yet a flood of
    // them must not hold up the open ones either.
    static constexpr int kClosedBatch = 256;
    // Connections the system holds ready for the service. While its queue is full the system drops
    // new ones unanswered, and their sender tries again only after 1 to 8 s: a flood refills a
    // short queue between two batches, so the program's own connection would wait behind it for
    // many seconds. A long queue lasts through a batch. The system caps it at net.core.somaxconn.
    static constexpr int kListenBacklog = 4096;
    // Open files kept free of connections: the listener, pages being saved, the toolkit's own.
    static constexpr qsizetype kReservedFiles = 64;

    LoopbackUploadServer(const UploadConnection::Rules& rules, UploadConnection::Handler handler,
                         QObject* parent = nullptr);

    // kMaxConnections, or fewer where the open-file limit could not hold each with its temporary file.
    static qsizetype maxConnections();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    // The client closed or reset it without sending a byte: nothing to read, answer or keep.
    static bool endedUnsent(qintptr descriptor);
    // Lets in, or refuses, the connections taken in the last batch.
    void admitPending();
    void admit(QTcpSocket* socket);
    // Room for one more connection; false when every open one is busy with a request.
    bool makeRoom();
    // Whether `a` gives way before `b`.
    static bool givesWayBefore(const UploadConnection& a, const UploadConnection& b);

    UploadConnection::Rules rules_;
    UploadConnection::Handler handler_;
    qsizetype maxConnections_;
    QList<UploadConnection*> open_;
    bool admitting_ = false;   // admitPending() is due
    int closedInBatch_ = 0;
};

} // namespace corvana
