/*
 * Finds where a request's head ends in a growing buffer, then turns the finished head into its
 * method, path, header lines and body length. The caller repeats scan as bytes arrive until it
 * gives a length, then hands exactly that many bytes to parse, which relies on scan's check of the
 * line ends. A failure comes back as an HTTP status in `refusal`, where 0 means no objection.
 */
#include "tools/printservice/RequestHead.h"

#include <algorithm>
#include <cctype>

namespace corvana {

namespace {

constexpr int kBadRequest = 400;
constexpr int kTooLarge = 413;
constexpr int kHeadTooLarge = 431;

bool isFolded(const QByteArray& line)
{
    return line.startsWith(' ') || line.startsWith('\t');
}

} // namespace

RequestHead::Scan RequestHead::scan(const QByteArray& bytes, qsizetype from)
{
    // The look back from each LF reaches bytes before `from`, so an empty line split between two
    // reads is still found. For "GET / HTTP/1.1" and two CR LF pairs the LFs are at 15 and 17, and
    // the second gives length 18.
    for (qsizetype at = bytes.indexOf('\n', std::max<qsizetype>(from, 0)); at >= 0; at = bytes.indexOf('\n', at + 1)) {
        if (at == 0 || bytes[at - 1] != '\r')
            return {0, kBadRequest};
        if (at >= 3 && bytes[at - 2] == '\n' && bytes[at - 3] == '\r')
            return at + 1 > kMaxBytes ? Scan{0, kHeadTooLarge} : Scan{at + 1, 0};
    }
    return {0, bytes.size() > kMaxBytes ? kHeadTooLarge : 0};
}

RequestHead RequestHead::parse(const QByteArray& head, qint64 maxBodyBytes)
{
    RequestHead parsed;
    // The scan let no LF stand alone; a CR may not either.
    if (head.count('\r') != head.count('\n') || !head.endsWith("\r\n\r\n")) {
        parsed.refusal = kBadRequest;
        return parsed;
    }
    QList<QByteArray> all = head.chopped(4).replace("\r\n", "\n").split('\n');
    const QList<QByteArray> start = all.takeFirst().split(' ');
    const bool knownVersion = start.size() == 3 && (start[2] == "HTTP/1.1" || start[2] == "HTTP/1.0");
    // Folded lines pass here and are refused with 413 below. A space before the colon is refused
    // because values() compares names untrimmed and would overlook such a Content-Length.
    const bool wellFormed = std::all_of(all.cbegin(), all.cend(), [](const QByteArray& line) {
        const qsizetype colon = line.indexOf(':');
        return isFolded(line) || (colon > 0 && !std::isspace(static_cast<unsigned char>(line[colon - 1])));
    });
    if (!knownVersion || start[0].isEmpty() || !start[1].startsWith('/') || !wellFormed) {
        parsed.refusal = kBadRequest;
        return parsed;
    }
    parsed.method = start[0];
    const qsizetype query = start[1].indexOf('?');
    parsed.path = query < 0 ? start[1] : start[1].left(query);
    parsed.lines = all.join('\n');
    // A folded line would be read by other parsers as part of the header above it, so the length
    // seen here could differ from theirs.
    parsed.refusal = std::any_of(all.cbegin(), all.cend(), isFolded) ? kTooLarge : parsed.bodyRefusal(maxBodyBytes);
    const QByteArray connection = parsed.value("Connection").toLower();
    parsed.keepAlive = start[2] == "HTTP/1.1" ? connection != "close" : connection == "keep-alive";
    return parsed;
}

// Also sets contentLength, the number of body bytes the connection then reads. No Content-Length
// means an empty body, and a length equal to the limit is accepted.
int RequestHead::bodyRefusal(qint64 maxBodyBytes)
{
    const QList<QByteArray> declared = values("Content-Length");
    // Two lengths leave the body's end unclear; without one its size cannot be bounded.
    if (!value("Transfer-Encoding").isEmpty() || declared.size() > 1)
        return kTooLarge;
    bool ok = true;
    contentLength = declared.isEmpty() ? 0 : declared.first().toLongLong(&ok);
    return ok && contentLength >= 0 && contentLength <= maxBodyBytes ? 0 : kTooLarge;
}

QList<QByteArray> RequestHead::values(const QByteArray& name) const
{
    QList<QByteArray> found;
    for (const QByteArray& line : lines.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).toLower() == name.toLower())
            found.append(line.mid(colon + 1).trimmed());
    }
    return found;
}

QByteArray RequestHead::value(const QByteArray& name) const
{
    return values(name).value(0);
}

} // namespace corvana
