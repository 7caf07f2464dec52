#include "tools/printservice/UploadConnection.h"

#include <QDir>
#include <QLoggingCategory>
#include <QTcpSocket>
#include <QTemporaryFile>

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
    case 413: return "its body is larger than allowed or of unknown length";
    case 431: return "its head is larger than allowed";
    case 500: return "its body could not be held";
    default: return "its head breaks the rules of a request";
    }
}

} // namespace

UploadConnection::UploadConnection(QTcpSocket* socket, qint64 maxBodyBytes, Handler handler, QObject* parent)
    : QObject(parent)
    , socket_(socket)
    , maxBodyBytes_(maxBodyBytes)
    , handler_(std::move(handler))
{
    socket_->setParent(this);
    socket_->setReadBufferSize(kReadChunk);
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this,
            [this] { close(request_ ? "its body came too slowly" : "no complete request came in time"); });
    connect(socket_, &QTcpSocket::readyRead, this, &UploadConnection::pump);
    connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    arm(kHeadMs);
    // Bytes that arrived with the connection raise no signal of their own.
    QMetaObject::invokeMethod(this, &UploadConnection::pump, Qt::QueuedConnection);
}

UploadConnection::~UploadConnection() = default;

void UploadConnection::close(const char* why, bool warn)
{
    if (warn)
        qWarning("Closed a connection: %s.", why);
    else
        qCInfo(lcConnections, "Closed a connection: %s.", why);
    closing_ = true;
    deadline_.stop();
    socket_->abort();
    deleteLater();
}

void UploadConnection::pump()
{
    while (!closing_) {
        if (!request_ && !takeHead())
            return;
        if (request_ && !takeBody())
            return;
    }
}

bool UploadConnection::takeHead()
{
    if (socket_->bytesToWrite() > kMaxUnsentBytes) {
        close("it leaves its answers unread");
        return false;
    }
    // Never more than a head can be: what a client sends beyond it is not held.
    buffer_ += socket_->read(std::max<qint64>(0, RequestHead::kMaxBytes + 1 - buffer_.size()));
    const RequestHead::Scan scan = RequestHead::scan(buffer_, scanned_);
    scanned_ = buffer_.size();
    if (scan.refusal != 0 || scan.length == 0) {
        if (scan.refusal != 0)
            refuse(scan.refusal);
        return false;
    }
    RequestHead head = RequestHead::parse(buffer_.first(scan.length), maxBodyBytes_);
    buffer_.remove(0, scan.length);
    scanned_ = 0;
    if (head.refusal != 0) {
        refuse(head.refusal);
        return false;
    }
    bodyLeft_ = head.contentLength;
    if (bodyLeft_ > kMemoryBodyBytes) {
        bodyFile_ = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("printservice-XXXXXX")));
        if (!bodyFile_->open()) {
            bodyFile_.reset();
            refuse(500);
            return false;
        }
    }
    request_ = std::move(head);
    arm(kHeadMs + bodyLeft_ * 1000 / kMinBodyBytesPerSecond);
    return true;
}

bool UploadConnection::takeBody()
{
    while (bodyLeft_ > 0) {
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
    return !closing_;
}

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
        const uchar* mapped = bodyFile_->flush() ? bodyFile_->map(0, bodyFile_->size()) : nullptr;
        if (!mapped) {
            refuse(500);
            return;
        }
        body = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(bodyFile_->size()));
    }
    const RequestHead head = *std::exchange(request_, std::nullopt);
    const QHttpServerResponse response = handler_(head, body);
    body.clear();
    bodyFile_.reset();
    answer(response, head.keepAlive);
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
    arm(kHeadMs);
    if (!keepAlive) {
        closing_ = true;
        socket_->disconnectFromHost();
    }
}

void UploadConnection::refuse(int status)
{
    qWarning("Refused a request: %s.", refusalText(status));
    answer(QHttpServerResponse(QByteArray(refusalText(status)), QHttpServerResponse::StatusCode(status)), false);
}

void UploadConnection::arm(qint64 ms)
{
    deadline_.start(int(std::min<qint64>(ms, INT_MAX)));
}

} // namespace corvana
