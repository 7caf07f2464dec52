#include "tools/printservice/RequestSizeWatch.h"

#include <QList>

#include <algorithm>

namespace corvana {

QList<QByteArray> RequestSizeWatch::headerValues(const QByteArray& head, const QByteArray& name)
{
    QList<QByteArray> values;
    const QList<QByteArray> lines = head.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0 && lines[i].left(colon).trimmed().toLower() == name.toLower())
            values.append(lines[i].mid(colon + 1).trimmed());
    }
    return values;
}

QByteArray RequestSizeWatch::headerValue(const QByteArray& head, const QByteArray& name)
{
    return headerValues(head, name).value(0);
}

bool RequestSizeWatch::hasFoldedLine(const QByteArray& head)
{
    const QList<QByteArray> lines = head.split('\n');
    return std::any_of(lines.cbegin() + 1, lines.cend(),
                       [](const QByteArray& line) { return line.startsWith(' ') || line.startsWith('\t'); });
}

bool RequestSizeWatch::startBody(const QByteArray& head)
{
    // A folded line would be read by the server as part of the header above it, so the length
    // seen here could differ from the one it uses; two lengths leave the body's end unclear.
    if (hasFoldedLine(head) || !headerValue(head, "Transfer-Encoding").isEmpty())
        return false;
    const QList<QByteArray> declared = headerValues(head, "Content-Length");
    if (declared.size() > 1)
        return false;
    bool ok = true;
    const qint64 length = declared.isEmpty() ? 0 : declared.first().toLongLong(&ok);
    if (!ok || length < 0 || length > maxBodyBytes_)
        return false;
    bodyLeft_ = length;
    return true;
}

bool RequestSizeWatch::feed(QByteArray chunk)
{
    while (!chunk.isEmpty()) {
        if (bodyLeft_ > 0) {
            const qint64 taken = std::min<qint64>(bodyLeft_, chunk.size());
            bodyLeft_ -= taken;
            chunk.remove(0, taken);
            continue;
        }
        head_ += chunk;
        chunk.clear();
        const qsizetype end = head_.indexOf("\r\n\r\n");
        if (end < 0)
            return head_.size() <= kMaxHeadBytes;
        const QByteArray head = head_.left(end);
        chunk = head_.mid(end + 4);   // the start of the body, or of the next request
        head_.clear();
        if (!startBody(head))
            return false;
    }
    return true;
}

} // namespace corvana
