#pragma once

#include "tools/printservice/RequestHead.h"

#include <QHttpServerResponse>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;
class QTemporaryFile;

namespace corvana {

// One connection to the print service: reads its requests one after the other and answers each.
// A head must arrive within kHeadMs and a body at kMinBodyBytesPerSecond on top of that, or the
// connection is closed. A body over kMemoryBodyBytes waits in a temporary file, so that uploads in
// flight hold little memory however many are open. Deletes itself when the connection ends.
class UploadConnection : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<QHttpServerResponse(const RequestHead& head, const QByteArray& body)>;

    static constexpr int kHeadMs = 10000;
    static constexpr qint64 kMinBodyBytesPerSecond = 256 * 1024;
    static constexpr qint64 kMemoryBodyBytes = 64 * 1024;
    // Answers a client leaves unread before it is cut off.
    static constexpr qint64 kMaxUnsentBytes = 64 * 1024;

    UploadConnection(QTcpSocket* socket, qint64 maxBodyBytes, Handler handler, QObject* parent = nullptr);
    ~UploadConnection() override;

    // Between requests: nothing under way would be lost by closing it.
    bool idle() const { return !request_.has_value(); }
    // Logged as a warning when `warn`, else only when the service's connection log is on.
    void close(const char* why, bool warn = true);

private:
    void pump();
    // Each true when it completed its part and the next may follow.
    bool takeHead();
    bool takeBody();
    bool keep(const QByteArray& part);
    void complete();
    void answer(const QHttpServerResponse& response, bool keepAlive);
    void refuse(int status);
    void arm(qint64 ms);

    QTcpSocket* socket_;
    qint64 maxBodyBytes_;
    Handler handler_;
    QTimer deadline_;
    QByteArray buffer_;        // read from the socket, not yet taken
    qsizetype scanned_ = 0;    // of the buffer, found to hold no head's end
    std::optional<RequestHead> request_;
    qint64 bodyLeft_ = 0;
    QByteArray body_;
    std::unique_ptr<QTemporaryFile> bodyFile_;
    bool closing_ = false;
};

} // namespace corvana
