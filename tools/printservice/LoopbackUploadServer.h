#pragma once

#include "tools/printservice/UploadConnection.h"

#include <QList>
#include <QTcpServer>

namespace corvana {

// The listening socket of the print service: it lets in connections from this machine only and
// hands each to an UploadConnection that answers its requests through the handler. At most
// kMaxConnections are open: a new one takes the place of the oldest one waiting for a request, so a
// flood of idle connections neither exhausts the service nor keeps a real upload out.
class LoopbackUploadServer : public QTcpServer
{
    Q_OBJECT
public:
    static constexpr qsizetype kMaxConnections = 128;

    LoopbackUploadServer(qint64 maxBodyBytes, UploadConnection::Handler handler, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    // Room for one more connection; false when every open one is busy with a request.
    bool makeRoom();

    qint64 maxBodyBytes_;
    UploadConnection::Handler handler_;
    QList<UploadConnection*> open_;   // oldest first
};

} // namespace corvana
