#pragma once

#include <QTcpServer>

namespace corvana {

// The listening socket of the print service: it lets in connections from this machine
// only and cuts a connection whose next request declares a body over the limit, with a
// 413 answer, before that body is read.
class LoopbackUploadServer : public QTcpServer
{
    Q_OBJECT
public:
    explicit LoopbackUploadServer(qint64 maxBodyBytes, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    qint64 maxBodyBytes_;
};

} // namespace corvana
