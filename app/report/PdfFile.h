#pragma once

#include "platform/documents/ReplacingFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace corvana {

// A PDF file written one object at a time, with the cross-reference table at its end. It is
// written beside its path and moved over by `close`, so that a failed write leaves no half
// file, and whatever stood at the path (a link, a pipe) is replaced, never written through.
// One thread at a time.
class PdfFile
{
public:
    explicit PdfFile(const QString& path);

    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // False once anything could not be written; on a full disk the rest of the file is only
    // counted, so that close() can tell how much room the whole file needs.
    bool ok() const { return ok_; }
    // Why the file could not be written; after close(), on a full disk, with the room missing.
    WriteFault fault() const { return fault_.isSet() ? fault_ : file_.fault(); }
    // The number of an object that is written later.
    int reserve();
    void writeObject(int number, const QByteArray& body);
    // A stream object: `entries` go into its dictionary beside its length.
    void writeStream(int number, const QByteArray& entries, const QByteArray& data);
    // Writes the cross-reference table and the trailer and moves the file into place.
    bool close(int catalog, int info);

    // A text string in a PDF string's escapes.
    static QByteArray literal(const QByteArray& text);

private:
    void write(const QByteArray& bytes);
    void begin(int number);

    ReplacingFile file_;
    QList<qint64> offsets_{0};
    bool ok_ = false;
    // The disk is full: the bytes of the whole file, counted rather than written.
    bool counting_ = false;
    qint64 counted_ = 0;
    WriteFault fault_;
};

} // namespace corvana
