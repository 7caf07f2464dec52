#pragma once

#include "platform/documents/SharedFolder.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace corvana {

// A file written a piece at a time beside its path and put at the path in one step by commit(),
// so that a failed write leaves the old file as it was. Unlike QSaveFile, whatever stands at the
// path (a link, a pipe) is replaced itself, never written through or followed. One thread at a time.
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

private:
    QString path_;
    QString name_;
    SharedFolder folder_;
    QByteArray made_;
};

} // namespace corvana
