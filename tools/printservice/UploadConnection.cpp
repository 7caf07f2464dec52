/*
 * Runs the requests of one socket through a small state machine. pump() alternates takeHead() and
 * takeBody() over a shared buffer until bytes run out, the handler holds a request or the
 * connection is closing; complete() passes the request on, and its reply writes the answer and
 * queues pump() again. So one request at a time is in work, and requests sent behind it wait. Two
 * timers bound the wait for the client, and a refusal is answered before it ends the connection.
 */
#include "tools/printservice/UploadConnection.h"

#include <QDir>
#include <QLoggingCategory>
#include <QPointer>
#include <QTcpSocket>
#include <QTemporaryFile>

#include <sys/ioctl.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace corvana {

namespace {

// Routine closes (a connection giving way under load) are many in a flood: off unless asked for.
Q_LOGGING_CATEGORY(lcConnections, "printservice.connections", QtWarningMsg)

constexpr qint64 kReadChunk = 64 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return status < 500 ? "Client Error" : "Internal Server Error";
    }
}

const char* refusalText(int status)
{
    switch (status) {
    case 401: return "it does not carry this service's key";
    case 413: return "its body is larger than allowed or of unknown length";
    case 431: return "its head is larger than allowed";
    case 500: return "its body could not be held";
    default: return "its head breaks the rules of a request";
    }
}

// Compared in full whatever differs, so the time taken tells nothing of the key.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Each differing bit stays set in `differ`, so the loop needs no early exit.
    unsigned char differ = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}

} // namespace

UploadConnection::UploadConnection(QTcpSocket* socket, const Rules& rules, Handler handler, QObject* parent)
    : QObject(parent)
    , socket_(socket)
    , rules_(rules)
    , handler_(std::move(handler))
{
    socket_->setParent(this);
    // Caps what Qt reads ahead, so a client sending faster than pump() reads is held back by TCP
    // instead of filling memory.
    socket_->setReadBufferSize(kReadChunk);
    deadline_.setSingleShot(true);
    stall_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this,
            [this] { close(request_ ? "its body came too slowly" : "no complete request came in time"); });
    connect(&stall_, &QTimer::timeout, this, [this] { close("no bytes came for too long"); });
    connect(socket_, &QTcpSocket::readyRead, this, &UploadConnection::pump);
    connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    sinceBytes_.start();
    stall_.start(rules_.progressMs);
    arm(rules_.progressMs);
    // Bytes that arrived with the connection raise no signal of their own.
    QMetaObject::invokeMethod(this, &UploadConnection::pump, Qt::QueuedConnection);
}

UploadConnection::~UploadConnection() = default;

// A connection still waiting for a complete head counts as idle at once; one with a body under way
// only after kGiveWayMs of silence, and one whose request is with the handler never does.
bool UploadConnection::idle() const
{
    return !answering_ && (!request_ || silentMs() >= kGiveWayMs);
}

// Asks the kernel too, since bytes may have arrived that the event loop has not yet let Qt read.
bool UploadConnection::sentUnread() const
{
    int unread = 0;
    return socket_->bytesAvailable() > 0
           || (ioctl(int(socket_->socketDescriptor()), FIONREAD, &unread) == 0 && unread > 0);
}

void UploadConnection::close(const char* why, bool warn)
{
    if (warn)
        qWarning("Closed a connection: %s.", why);
    else
        qCInfo(lcConnections, "Closed a connection: %s.", why);
    // Set before the abort, so that a pump() further up the stack stops its loop. The abort drops
    // unsent answers.
    closing_ = true;
    deadline_.stop();
    stall_.stop();
    socket_->abort();
    deleteLater();
}

void UploadConnection::pump()
{
    // New bytes stay unread while the handler works; the reply queues the pump() that picks them
    // up.
    if (answering_)
        return;
    if (socket_->bytesAvailable() > 0) {
        sinceBytes_.restart();
        stall_.start(rules_.progressMs);
    }
    while (!closing_ && !answering_) {
        if (!request_ && !takeHead())
            return;
        if (request_ && !takeBody())
            return;
    }
}

bool UploadConnection::takeHead()
{
    // A client that sends request after request without reading would pile up answers in the
    // socket's write buffer, so this is checked before each new head.
    if (socket_->bytesToWrite() > kMaxUnsentBytes) {
        close("it leaves its answers unread");
        return false;
    }
    // Never more than a head can be: what a client sends beyond it is not held.
    buffer_ += socket_->read(std::max<qint64>(0, RequestHead::kMaxBytes + 1 - buffer_.size()));
    // scan() is told how much it has already searched, so a head arriving in small pieces is not
    // searched from its start each time. The one byte read beyond kMaxBytes lets it tell a head
    // that is too long from one still open.
    const RequestHead::Scan scan = RequestHead::scan(buffer_, scanned_);
    scanned_ = buffer_.size();
    if (scan.refusal != 0 || scan.length == 0) {
        if (scan.refusal != 0)
            refuse(scan.refusal);
        return false;
    }
    RequestHead head = RequestHead::parse(buffer_.first(scan.length), rules_.maxBodyBytes);
    buffer_.remove(0, scan.length);
    scanned_ = 0;
    if (head.refusal == 0 && !carriesKey(head))
        head.refusal = 401;
    if (head.refusal != 0) {
        refuse(head.refusal);
        return false;
    }
    proven_ = true;
    bodyLeft_ = head.contentLength;
    // A body of exactly kMemoryBodyBytes still stays in memory. The file is opened before request_
    // is set, so a failure here is refused as part of the head.
    if (bodyLeft_ > kMemoryBodyBytes) {
        bodyFile_ = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("printservice-XXXXXX")));
        if (!bodyFile_->open()) {
            bodyFile_.reset();
            refuse(500);
            return false;
        }
    }
    request_ = std::move(head);
    // With the default 10000 ms, a body of 1 MiB adds 1048576 * 1000 / 262144 = 4000 ms, so it has
    // 14 s from here.
    arm(rules_.progressMs + bodyLeft_ * 1000 / kMinBodyBytesPerSecond);
    return true;
}

bool UploadConnection::takeBody()
{
    while (bodyLeft_ > 0) {
        // The read for the head may have brought body bytes along, so those are used up first.
        // Later reads ask for no more than bodyLeft_, which leaves the next request in the socket.
        if (buffer_.isEmpty())
            buffer_ = socket_->read(std::min(bodyLeft_, kReadChunk));
        if (buffer_.isEmpty())
            return false;
        const qsizetype taken = qsizetype(std::min<qint64>(bodyLeft_, buffer_.size()));
        if (!keep(buffer_.first(taken))) {
            refuse(500);
            return false;
        }
        buffer_.remove(0, taken);
        bodyLeft_ -= taken;
    }
    complete();
    return !closing_ && !answering_;
}

bool UploadConnection::carriesKey(const RequestHead& head) const
{
    return rules_.key.isEmpty() || sameBytes(head.value("Authorization"), "Bearer " + rules_.key);
}

// A short write counts as failure. Writes are buffered, so a full disk may show only at the flush
// in complete().
bool UploadConnection::keep(const QByteArray& part)
{
    if (bodyFile_)
        return bodyFile_->write(part) == part.size();
    body_ += part;
    return true;
}

void UploadConnection::complete()
{
    QByteArray body = std::exchange(body_, {});
    if (bodyFile_) {
        // The flush must come first, as the mapping shows only what has reached the file.
        const uchar* mapped = bodyFile_->flush() ? bodyFile_->map(0, bodyFile_->size()) : nullptr;
        if (!mapped) {
            refuse(500);
            return;
        }
        body = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(bodyFile_->size()));
    }
    const RequestHead head = *std::exchange(request_, std::nullopt);
    // The service does the work at its own pace: the connection's time limits wait for the answer.
    answering_ = true;
    deadline_.stop();
    stall_.stop();
    const QPointer<UploadConnection> self(this);
    handler_(head, body, [self, keepAlive = head.keepAlive](QHttpServerResponse&& response) {
        // The connection may have been deleted while the page was in work; its answer is then
        // dropped.
        if (!self)
            return;
        self->answering_ = false;
        self->answer(response, keepAlive);
        // Requests sent behind this one wait in the buffer.
        QMetaObject::invokeMethod(self, &UploadConnection::pump, Qt::QueuedConnection);
    });
    // `body` may point into the file's mapping without owning it, so it is let go before the file.
    // A handler that needs the bytes later must make a deep copy. As the reply only queues pump(),
    // bodyFile_ cannot yet belong to a next request.
    body.clear();
    bodyFile_.reset();
}

void UploadConnection::answer(const QHttpServerResponse& response, bool keepAlive)
{
    const QByteArray data = response.data();
    const int status = int(response.statusCode());
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (!response.mimeType().isEmpty())
        out += "Content-Type: " + response.mimeType() + "\r\n";
    out += "Content-Length: " + QByteArray::number(data.size()) + "\r\n";
    if (!keepAlive)
        out += "Connection: close\r\n";
    socket_->write(out + "\r\n" + data);
    socket_->flush();
    sinceBytes_.restart();
    stall_.start(rules_.progressMs);
    arm(rules_.progressMs);
    // Disconnecting still sends what is waiting to be written. The timers started above keep
    // running, so a client that never reads the answer is cut off.
    if (!keepAlive) {
        closing_ = true;
        socket_->disconnectFromHost();
    }
}

// Ends the connection after the answer, since the unread rest of a refused request would otherwise
// be taken for the next head.
void UploadConnection::refuse(int status)
{
    qWarning("Refused a request: %s.", refusalText(status));
    answer(QHttpServerResponse(QByteArray(refusalText(status)), QHttpServerResponse::StatusCode(status)), false);
}

void UploadConnection::arm(qint64 ms)
{
    // QTimer takes an int, so a longer time is capped rather than wrapping to a negative one.
    deadline_.start(int(std::min<qint64>(ms, INT_MAX)));
}

} // namespace corvana
