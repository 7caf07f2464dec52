#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace corvana {

// Why the store file cannot be used, told apart by SQLite's own result codes and, behind an
// I/O error, the system's error number; each with what the user can do about it. Only a
// damaged file is one to move away: a full disk or a read-only file holds a healthy store.
class StoreFault
{
public:
    enum class Kind { Full, ReadOnly, Missing, Damaged, DiskFailed, Unreadable };

    // Has SQLite give its extended result codes on the connection, which tell a full disk
    // behind an I/O error apart.
    static void useExtendedCodes(const QSqlDatabase& db);
    // The fault behind a failed call on the connection to the file at path.
    static StoreFault of(const QSqlDatabase& db, const QSqlError& error, const QString& path);
    // SQLite could not open the file or a file beside it.
    static bool cannotOpen(const QSqlError& error);
    static StoreFault damaged(const QString& sqliteMessage) { return {Kind::Damaged, sqliteMessage}; }

    Kind kind() const { return kind_; }
    // SQLite's own words for it.
    QString sqliteMessage() const { return sqliteMessage_; }
    // In words for the user: "the disk is full".
    QString reason() const;
    // What has to happen before anything can be saved: "until there is room on the disk".
    QString remedy() const;
    // What the user is to have done, where the remedy does not say it: "Have the disk checked."
    QString advice() const;
    // Why a save was refused, in words for the user: as reason(), but in SQLite's own words where
    // the fault is none of the file's (another program holding the write lock).
    QString refusal() const;

private:
    StoreFault(Kind kind, const QString& sqliteMessage)
        : kind_(kind)
        , sqliteMessage_(sqliteMessage)
    {
    }

    Kind kind_;
    QString sqliteMessage_;
};

} // namespace corvana
