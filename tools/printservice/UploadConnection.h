#pragma once

#include "tools/printservice/RequestHead.h"

#include <QElapsedTimer>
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
// A head must arrive within the progress time, a body at kMinBodyBytesPerSecond on top of that,
// and no more than the progress time may pass without a byte, or the connection is closed. With a
// key, a request that does not carry it is refused at its head, before its body is read. A body
// over kMemoryBodyBytes waits in a temporary file, so that uploads in flight hold little memory
// however many are open. Deletes itself when the connection ends.
class UploadConnection : public QObject
{
    Q_OBJECT
public:
    // Answers one request, at once or later, on this connection's thread.
    using Reply = std::function<void(QHttpServerResponse&& response)>;
    // The body is the handler's only during the call.
    using Handler = std::function<void(const RequestHead& head, const QByteArray& body, const Reply& reply)>;

    struct Rules
    {
        qint64 maxBodyBytes = 32 * 1024 * 1024;
        int progressMs = 10000;
        QByteArray key;   // empty: every request is served
    };

    static constexpr qint64 kMinBodyBytesPerSecond = 256 * 1024;
    static constexpr qint64 kMemoryBodyBytes = 64 * 1024;
    // Answers a client leaves unread before it is cut off.
    static constexpr qint64 kMaxUnsentBytes = 64 * 1024;
    // Silence after which a request under way may give way to a new connection.
    static constexpr qint64 kGiveWayMs = 1000;

    UploadConnection(QTcpSocket* socket, const Rules& rules, Handler handler, QObject* parent = nullptr);
    ~UploadConnection() override;

    // Nothing would be lost by closing it: between requests, or its request's bytes stopped coming.
    bool idle() const;
    qint64 silentMs() const { return sinceBytes_.elapsed(); }
    // Whether it went silent before the other: an order that stays put while connections are
    // ranked, where two silences read one after the other may straddle a tick of the clock.
    bool silentBefore(const UploadConnection& other) const { return sinceBytes_ < other.sinceBytes_; }
    // A request of it was let in: it carries the key, or no key is asked for.
    bool proven() const { return proven_; }
    // Bytes it sent wait to be read: it has not gone silent, however long ago it was last read.
    bool sentUnread() const;
    // Logged as a warning when `warn`, else only when the service's connection log is on.
    void close(const char* why, bool warn = true);

private:
    void pump();
    // Each true when it completed its part and the next may follow.
    bool takeHead();
    bool takeBody();
    bool keep(const QByteArray& part);
    bool carriesKey(const RequestHead& head) const;
    void complete();
    void answer(const QHttpServerResponse& response, bool keepAlive);
    void refuse(int status);
    void arm(qint64 ms);

    QTcpSocket* socket_;
    Rules rules_;
    Handler handler_;
    QTimer deadline_;          // the whole head, or head and body, by their length
    QTimer stall_;             // the longest silence
    QElapsedTimer sinceBytes_;
    QByteArray buffer_;        // read from the socket, not yet taken
    qsizetype scanned_ = 0;    // of the buffer, found to hold no head's end
    std::optional<RequestHead> request_;
    qint64 bodyLeft_ = 0;
    QByteArray body_;
    std::unique_ptr<QTemporaryFile> bodyFile_;
    bool answering_ = false;   // the handler has the request
    bool proven_ = false;
    bool closing_ = false;
};

} // namespace corvana
