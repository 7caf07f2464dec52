#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace corvana {

// The head of one request, read by one rule: every line ends in CR LF, the head ends at its first
// empty line and is at most kMaxBytes long with it. Its body's size must be known from the head:
// a request without a declared length (chunked) is refused, as are heads with folded lines or more
// than one length, which parsers read differently.
struct RequestHead
{
    static constexpr qsizetype kMaxBytes = 64 * 1024;

    // How far the bytes of a head reach: `length` (with the empty line) once it has ended; a
    // `refusal` (an HTTP status) once the bytes break the rule; both 0 while it may still end.
    struct Scan
    {
        qsizetype length = 0;
        int refusal = 0;
    };
    // The bytes before `from` were scanned before and found open.
    static Scan scan(const QByteArray& bytes, qsizetype from = 0);
    // A head the scan found ended; `refusal` set when it cannot be served.
    static RequestHead parse(const QByteArray& head, qint64 maxBodyBytes);

    // The value of a header (case-insensitive name), or empty.
    QByteArray value(const QByteArray& name) const;

    int refusal = 0;
    QByteArray method;
    QByteArray path;
    QByteArray lines;      // the header lines
    qint64 contentLength = 0;
    bool keepAlive = true;

private:
    QList<QByteArray> values(const QByteArray& name) const;
    // 0, or the status refusing a body of this head.
    int bodyRefusal(qint64 maxBodyBytes);
};

} // namespace corvana
