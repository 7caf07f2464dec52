/*
 * Cuts the first part out of a multipart/form-data body and checks names for use as files. Parsing
 * takes the boundary from the content type, then searches forward through the body: opening
 * delimiter, blank line, next delimiter. Each search starts where the last one ended, and a miss
 * gives nothing. The name comes back as the client sent it, so it must still go through
 * safeFileName.
 */
#include "tools/printservice/MultipartUpload.h"

#include <QList>

namespace corvana {

namespace {

QByteArray boundaryOf(const QByteArray& contentType)
{
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return {};
    for (const QByteArray& parameter : contentType.split(';')) {
        const QByteArray p = parameter.trimmed();
        // Lower case serves only the comparison: the value is cut from the original text, as
        // boundaries are case-sensitive.
        if (p.toLower().startsWith("boundary="))
            return p.mid(9).replace('"', QByteArray());
    }
    return {};
}

QByteArray dispositionParameter(const QByteArray& headers, const QByteArray& name)
{
    for (const QByteArray& line : headers.split('\n')) {
        if (!line.trimmed().toLower().startsWith("content-disposition:"))
            continue;
        const QByteArray key = name + "=\"";
        const qsizetype from = line.indexOf(key);
        if (from < 0)
            return {};
        const qsizetype start = from + key.size();
        const qsizetype end = line.indexOf('"', start);
        return end < 0 ? QByteArray() : line.mid(start, end - start);
    }
    return {};
}

} // namespace

std::optional<MultipartUpload> MultipartUpload::parse(const QByteArray& contentType, const QByteArray& body)
{
    const QByteArray boundary = boundaryOf(contentType);
    if (boundary.isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    const qsizetype first = body.indexOf(delimiter + "\r\n");
    if (first < 0)
        return std::nullopt;
    // With boundary XY at the body's start, the delimiter is 4 bytes and its line break 2, so the
    // headers begin at 6.
    const qsizetype headStart = first + delimiter.size() + 2;
    const qsizetype headEnd = body.indexOf("\r\n\r\n", headStart);
    if (headEnd < 0)
        return std::nullopt;
    const qsizetype dataStart = headEnd + 4;
    // The line break before the delimiter is not data. Without one after it, the search also
    // matches the closing "--XY--".
    const qsizetype dataEnd = body.indexOf("\r\n" + delimiter, dataStart);
    if (dataEnd < 0)
        return std::nullopt;
    const QByteArray headers = body.mid(headStart, headEnd - headStart);
    QByteArray name = dispositionParameter(headers, "filename");
    if (name.isEmpty())
        name = dispositionParameter(headers, "name");
    return MultipartUpload{QString::fromUtf8(name), body.mid(dataStart, dataEnd - dataStart)};
}

QString MultipartUpload::safeFileName(const QString& name)
{
    // Bytes, not characters: the stored name adds a stamp and must stay within 255 bytes.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.toUtf8().size() > 200)
        return {};
    // One bad character refuses the whole name: "a/b.png" gives an empty string, not "b.png".
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return {};
    return name;
}

} // namespace corvana
