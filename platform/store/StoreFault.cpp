#include "platform/store/StoreFault.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace corvana {

namespace {

sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.isValid() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// An I/O error of a write the disk had no room for: the shared-memory file beside the store
// cannot grow, or the system said so.
bool diskFull(sqlite3* handle, int code)
{
    if (code == SQLITE_IOERR_SHMSIZE)
        return true;
    const int system = handle ? sqlite3_system_errno(handle) : 0;
    return system == ENOSPC || system == EDQUOT;
}

// The disk under the file refuses to read it or its folder. Without a handle (an open that
// failed) only the system can tell.
bool diskFailed(sqlite3* handle, const QString& path)
{
    if (handle && sqlite3_system_errno(handle) == EIO)
        return true;
    const QFileInfo file(path);
    for (const QString& probed : {file.absoluteFilePath(), file.absolutePath()}) {
        const int fd = ::open(QFile::encodeName(probed).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        else if (errno == EIO)
            return true;
    }
    return false;
}

StoreFault::Kind kindOf(sqlite3* handle, int code, const QString& path)
{
    // What SQLite makes of pages a failed disk would not give it (a file it cannot open, pages it
    // takes for damaged) is the disk's fault, not the file's.
    if ((code & 0xff) != SQLITE_FULL && !diskFull(handle, code) && diskFailed(handle, path))
        return StoreFault::Kind::DiskFailed;
    switch (code & 0xff) {
    case SQLITE_FULL:
        return StoreFault::Kind::Full;
    case SQLITE_READONLY:
        return StoreFault::Kind::ReadOnly;
    case SQLITE_CANTOPEN:
        return QFileInfo::exists(path) ? StoreFault::Kind::Unreadable : StoreFault::Kind::Missing;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return StoreFault::Kind::Damaged;
    case SQLITE_IOERR:
        return diskFull(handle, code) ? StoreFault::Kind::Full : StoreFault::Kind::Unreadable;
    default:
        return StoreFault::Kind::Unreadable;
    }
}

QString tr(const char* text)
{
    return QCoreApplication::translate("ObjectStore", text);
}

} // namespace

void StoreFault::useExtendedCodes(const QSqlDatabase& db)
{
    if (sqlite3* handle = handleOf(db))
        sqlite3_extended_result_codes(handle, 1);
}

StoreFault StoreFault::of(const QSqlDatabase& db, const QSqlError& error, const QString& path)
{
    return {kindOf(handleOf(db), error.nativeErrorCode().toInt(), path), error.databaseText()};
}

bool StoreFault::cannotOpen(const QSqlError& error)
{
    return (error.nativeErrorCode().toInt() & 0xff) == SQLITE_CANTOPEN;
}

QString StoreFault::reason() const
{
    switch (kind_) {
    case Kind::Full:
        return tr("the disk is full");
    case Kind::ReadOnly:
        return tr("the file is read-only");
    case Kind::Missing:
        return tr("the file is missing and cannot be made there");
    case Kind::Damaged:
        return tr("the file is damaged or is no store of this program");
    case Kind::DiskFailed:
        return tr("the disk failed");
    case Kind::Unreadable:
        break;
    }
    return tr("the file cannot be read: %1").arg(sqliteMessage_);
}

QString StoreFault::remedy() const
{
    switch (kind_) {
    case Kind::Full:
        return tr("until there is room on the disk");
    case Kind::ReadOnly:
        return tr("until the file can be written");
    case Kind::Missing:
        return tr("until its folder can be reached and written");
    case Kind::Damaged:
        return tr("until the file is repaired or moved away");
    case Kind::DiskFailed:
        return tr("until the disk is checked");
    case Kind::Unreadable:
        break;
    }
    return tr("until the file can be read");
}

QString StoreFault::advice() const
{
    return kind_ == Kind::DiskFailed ? tr("Have the disk checked.") : QString();
}

QString StoreFault::refusal() const
{
    return kind_ == Kind::Unreadable ? sqliteMessage_ : reason();
}

} // namespace corvana
