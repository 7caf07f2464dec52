#include "platform/store/StoreFault.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <cerrno>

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

StoreFault::Kind kindOf(sqlite3* handle, int code, const QString& path)
{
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
        if (diskFull(handle, code))
            return StoreFault::Kind::Full;
        // The disk itself refused the read or the write.
        return handle && sqlite3_system_errno(handle) == EIO ? StoreFault::Kind::DiskFailed
                                                             : StoreFault::Kind::Unreadable;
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

QString StoreFault::refusal() const
{
    return kind_ == Kind::Unreadable ? sqliteMessage_ : reason();
}

} // namespace corvana
