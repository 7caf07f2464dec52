#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace corvana {

// Follows the bytes of one connection as they arrive and tells, from each request's
// headers, whether its body would exceed the limit, before the body is read. Requests
// without a declared length (chunked) are refused too, as their size cannot be bounded, and
// so are heads with folded lines or more than one length, which parsers read differently.
// Used on the thread of the connection only.
class RequestSizeWatch
{
public:
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;

    explicit RequestSizeWatch(qint64 maxBodyBytes) : maxBodyBytes_(maxBodyBytes) {}

    // The next bytes of the connection; false once a request is refused.
    bool feed(QByteArray chunk);

    // The value of a header in a request head (case-insensitive name), or empty.
    static QByteArray headerValue(const QByteArray& head, const QByteArray& name);

private:
    static QList<QByteArray> headerValues(const QByteArray& head, const QByteArray& name);
    static bool hasFoldedLine(const QByteArray& head);
    // Starts the body of the request whose head is complete; false when refused.
    bool startBody(const QByteArray& head);

    qint64 maxBodyBytes_;
    QByteArray head_;
    qint64 bodyLeft_ = 0;
};

} // namespace corvana
