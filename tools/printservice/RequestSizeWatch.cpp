#include "tools/printservice/RequestSizeWatch.h"

#include <QList>

#include <algorithm>

namespace corvana {

QByteArray RequestSizeWatch::headerValue(const QByteArray& head, const QByteArray& name)
{
    const QList<QByteArray> lines = head.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0 && lines[i].left(colon).trimmed().toLower() == name.toLower())
            return lines[i].mid(colon + 1).trimmed();
    }
    return {};
}

bool RequestSizeWatch::startBody(const QByteArray& head)
{
    if (!headerValue(head, "Transfer-Encoding").isEmpty())
        return false;
    const QByteArray declared = headerValue(head, "Content-Length");
    bool ok = true;
    const qint64 length = declared.isEmpty() ? 0 : declared.toLongLong(&ok);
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
