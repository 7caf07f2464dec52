#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace corvana {

// Zip archives of a test: written from a list of files, each under its bare file name, and
// unpacked with every entry checked, since an archive may come from anywhere.
class ZipArchive
{
public:
    // Writes the archive at path; a file that cannot be opened is left out. False when the
    // archive itself could not be written.
    static bool create(const QString& path, const QStringList& files, QString* error = nullptr);

    // Unpacks into folder, which must exist. Only the names in allowedNames are accepted, each
    // once and as a bare name (no folders, links or absolute paths); an entry larger than
    // maxEntryBytes, a damaged entry or any other name refuses the whole archive, and the
    // files already written into folder are removed again.
    static bool extract(const QString& path, const QString& folder, const QSet<QString>& allowedNames,
                        qint64 maxEntryBytes, QString* error = nullptr);
};

} // namespace corvana
