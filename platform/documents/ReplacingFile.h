#pragma once

#include "platform/documents/SharedFolder.h"
#include "platform/documents/WriteFault.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace corvana {

// A file written a piece at a time beside its path and put at the path in one step by commit(),
// so that a failed write leaves the old file as it was. Unlike QSaveFile, whatever stands at the
// path (a link, a pipe) is replaced itself, never written through or followed. Every write goes to
// the system at once, so that a refused one keeps the system's cause (a buffered file's flush
// loses it). One thread at a time.
class ReplacingFile : public QFile
{
public:
    explicit ReplacingFile(const QString& path);
    // What was never committed is removed.
    ~ReplacingFile() override;
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Opens a new file beside the path for writing.
    bool open();
    // Puts what was written at the path; false, with the reason, when any of it failed.
    bool commit();
    void cancelWriting();
    const QString& path() const { return path_; }
    // Why the first step that failed did: opening, a write, the sync or the move into place.
    const WriteFault& fault() const { return fault_; }

protected:
    qint64 writeData(const char* data, qint64 length) override;

private:
    // Keeps the first failure, from errno.
    void failed();

    QString path_;
    QString name_;
    SharedFolder folder_;
    QByteArray made_;
    WriteFault fault_;
};

} // namespace corvana
