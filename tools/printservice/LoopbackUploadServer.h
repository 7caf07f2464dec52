#pragma once

#include "tools/printservice/UploadConnection.h"

#include <QList>
#include <QTcpServer>

namespace corvana {

// The listening socket of the print service: it lets in connections from this machine only and
// hands each to an UploadConnection that answers its requests through the handler. At most
// maxConnections() are open: a new one takes the place of the one silent longest among those
// that would lose nothing, so a flood of idle or stalled connections neither exhausts the service
// nor keeps a real upload out.
class LoopbackUploadServer : public QTcpServer
{
    Q_OBJECT
public:
    static constexpr qsizetype kMaxConnections = 128;
    // Open files kept free of connections: the listener, pages being saved, the toolkit's own.
    static constexpr qsizetype kReservedFiles = 64;

    LoopbackUploadServer(const UploadConnection::Rules& rules, UploadConnection::Handler handler,
                         QObject* parent = nullptr);

    // kMaxConnections, or fewer where the open-file limit could not hold each with its temporary file.
    static qsizetype maxConnections();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    // Room for one more connection; false when every open one is busy with a request.
    bool makeRoom();

    UploadConnection::Rules rules_;
    UploadConnection::Handler handler_;
    qsizetype maxConnections_;
    QList<UploadConnection*> open_;
};

} // namespace corvana
