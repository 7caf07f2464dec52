#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <limits>

namespace corvana {

// Zip archives of a test: written from a list of files, each under its bare file name, and
// unpacked with every entry checked, since an archive may come from anywhere.
class ZipArchive
{
public:
    // Writes the archive at path; a file that cannot be opened is left out. False when the
    // archive itself could not be written.
    static bool create(const QString& path, const QStringList& files, QString* error = nullptr);
    // The same into the open, empty file `fd`, written with the system's own calls so that a
    // write the disk refuses keeps its cause. False with *unread naming the file that could not
    // be read, or with *unread empty when the archive could not be written; the system's error
    // number in *cause either way.
    static bool create(int fd, const QStringList& files, QString* unread, int* cause);
    // The bytes an archive of the files takes, counted as create() makes it and never written.
    static qint64 packedBytes(const QStringList& files);

    // What an unpacking may take: the entries to unpack, each with the most bytes it may hold;
    // names that are known but stay packed; the most bytes of all entries together; and the
    // most an entry may unpack to against its packed bytes (ratio × packed + allowance), since
    // sizes an archive states are no bound on what a small archive inflates into.
    struct Limits
    {
        QHash<QString, qint64> entryBytes;
        QSet<QString> skipped;
        qint64 totalBytes = std::numeric_limits<qint64>::max();
        double maxRatio = std::numeric_limits<double>::infinity();
        qint64 ratioAllowanceBytes = 0;
    };

    // Unpacks into folder, which must exist. Only the names of the limits are accepted, each
    // once and as a bare name (no folders, links or absolute paths); an entry larger than it
    // may be, more bytes in all than the total, a damaged entry or any other name refuses the
    // whole archive, and the files already written into folder are removed again. An entry's
    // packed bytes count at most the archive's own size. A file that cannot be written in folder
    // sets *writeCause to the system's error number (0 for any other failure).
    static bool extract(const QString& path, const QString& folder, const Limits& limits, QString* error = nullptr,
                        int* writeCause = nullptr);
    // The bytes each entry of the limits' names states it unpacks to, held to the limits: what an
    // unpacking of the archive needs on disk.
    static QList<qint64> unpackedBytes(const QString& path, const Limits& limits);
    // The system's error number when the file at path cannot be read through, as on a disk that
    // failed; 0 when it can, whatever it holds.
    static int readRefusal(const QString& path);
    // The same with every allowed name unpacked and held to maxEntryBytes.
    static bool extract(const QString& path, const QString& folder, const QSet<QString>& allowedNames,
                        qint64 maxEntryBytes, QString* error = nullptr);
};

} // namespace corvana
