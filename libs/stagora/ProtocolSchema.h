#pragma once

#include <QSqlDatabase>

namespace corvana {

// The numbered steps that build the protocol database; the file's PRAGMA user_version says
// how many of them it has had. A step is never changed once released: a new need is a new step.
class ProtocolSchema
{
public:
    static constexpr int kVersion = 2;

    // The file's schema version, or -1 when it cannot be read (locked, no database at all);
    // then SQLite's error code goes to errorCode when given.
    static int version(const QSqlDatabase& db, QString* errorCode = nullptr);
    // Runs the steps after fromVersion up to kVersion; the caller holds the transaction.
    static bool migrate(const QSqlDatabase& db, int fromVersion);

private:
    // 1: protocols, keyed by (name, kind, device type), and their rows in order.
    static bool createProtocolTables(const QSqlDatabase& db);
    // 2: the protocols chosen for each device and kind, with the built-in defaults.
    static bool createSelectedProtocols(const QSqlDatabase& db);
    static bool runAll(const QSqlDatabase& db, std::initializer_list<const char*> statements);
    static bool setVersion(const QSqlDatabase& db, int version);
};

} // namespace corvana
