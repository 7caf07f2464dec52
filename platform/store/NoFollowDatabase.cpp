#include "platform/store/NoFollowDatabase.h"

#include "platform/documents/SharedFolder.h"

#include <QFile>
#include <QUrl>

#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <mutex>

namespace corvana {

namespace {

constexpr char kVfsName[] = "corvana-nofollow";

sqlite3_vfs* systemVfs = nullptr;

// As SQLITE_OPEN_NOFOLLOW has it: a path that led through a link is not opened. The file itself
// is then opened with O_NOFOLLOW by the system's VFS.
int fullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    const int result = systemVfs->xFullPathname(systemVfs, name, size, out);
    return result == SQLITE_OK_SYMLINK ? SQLITE_CANTOPEN_SYMLINK : result;
}

void registerVfs()
{
    static sqlite3_vfs vfs;
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_initialize();
        systemVfs = sqlite3_vfs_find(nullptr);
        vfs = *systemVfs;
        vfs.zName = kVfsName;
        vfs.xFullPathname = fullPathname;
        sqlite3_vfs_register(&vfs, 0);
    });
}

// The folder with no link in its path, as the check above wants it; the links on the way are
// the user's choice of where the folder is.
QString realFolderOf(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    const qsizetype slash = file.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? file.left(slash) : QByteArray("/");
    char real[PATH_MAX];
    const bool found = ::realpath(folder.constData(), real) != nullptr;
    return QFile::decodeName(found ? QByteArray(real) : folder) + QFile::decodeName(file.mid(slash));
}

} // namespace

QString NoFollowDatabase::uriFor(const QString& path, const QString& query)
{
    registerVfs();
    QUrl uri = QUrl::fromLocalFile(realFolderOf(SharedFolder::followed(path)));
    uri.setQuery(QStringLiteral("vfs=%1").arg(QLatin1String(kVfsName))
                 + (query.isEmpty() ? QString() : u'&' + query));
    return uri.toString(QUrl::FullyEncoded);
}

} // namespace corvana
