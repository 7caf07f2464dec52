#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvana {

// The one file of a multipart/form-data upload: the file name of its part and its bytes.
struct MultipartUpload
{
    QString fileName;
    QByteArray data;

    // The first part of the body, with the boundary taken from the Content-Type value;
    // nothing when the body does not hold a complete part.
    static std::optional<MultipartUpload> parse(const QByteArray& contentType, const QByteArray& body);
    // The name as a file of its own in one folder; empty when it is none (a path, "..",
    // a control character).
    static QString safeFileName(const QString& name);
};

} // namespace corvana
