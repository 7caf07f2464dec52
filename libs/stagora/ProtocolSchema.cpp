#include "libs/stagora/ProtocolSchema.h"

#include "libs/stagora/BuiltInProtocols.h"
#include "libs/stagora/SqlStatement.h"

namespace corvana {

int ProtocolSchema::version(const QSqlDatabase& db, QString* errorCode)
{
    SqlStatement query(db, QStringLiteral("PRAGMA user_version"));
    if (!query.exec() || !query.next()) {
        if (errorCode)
            *errorCode = query.nativeErrorCode();
        return -1;
    }
    return query.value(0).toInt();
}

bool ProtocolSchema::migrate(const QSqlDatabase& db, int fromVersion)
{
    using Step = bool (*)(const QSqlDatabase&);
    static constexpr Step kSteps[kVersion] = {createProtocolTables, createSelectedProtocols};
    for (int next = fromVersion + 1; next <= kVersion; ++next) {
        if (!kSteps[next - 1](db) || !setVersion(db, next))
            return false;
    }
    return true;
}

bool ProtocolSchema::createProtocolTables(const QSqlDatabase& db)
{
    return runAll(db, {
        "CREATE TABLE protocol ("
        " id INTEGER PRIMARY KEY,"
        " name TEXT NOT NULL,"
        " kind INTEGER NOT NULL,"
        " device_type INTEGER NOT NULL,"
        " built_in INTEGER NOT NULL DEFAULT 0,"
        " UNIQUE (name, kind, device_type))",
        "CREATE TABLE stage ("
        " id INTEGER PRIMARY KEY,"
        " protocol_id INTEGER NOT NULL REFERENCES protocol (id) ON DELETE CASCADE,"
        " position INTEGER NOT NULL,"
        " saving INTEGER NOT NULL,"
        " seconds INTEGER NOT NULL,"
        " load REAL NOT NULL,"
        " grade REAL NOT NULL,"
        " to_target INTEGER NOT NULL,"
        " bp_first INTEGER NOT NULL,"
        " bp_repeat INTEGER NOT NULL,"
        " print_first INTEGER NOT NULL,"
        " print_repeat INTEGER NOT NULL,"
        " UNIQUE (protocol_id, position))",
    });
}

bool ProtocolSchema::createSelectedProtocols(const QSqlDatabase& db)
{
    if (!runAll(db, {"CREATE TABLE selected_protocol ("
                     " device_type INTEGER NOT NULL,"
                     " kind INTEGER NOT NULL,"
                     " name TEXT NOT NULL,"
                     " PRIMARY KEY (device_type, kind))"}))
        return false;
    SqlStatement insert(db, QStringLiteral("INSERT INTO selected_protocol (device_type, kind, name) VALUES (?, ?, ?)"));
    for (DeviceType type : {DeviceType::Ergometer, DeviceType::Treadmill}) {
        for (ProtocolKind kind : {ProtocolKind::Pretest, ProtocolKind::Stress, ProtocolKind::Recovery}) {
            if (!insert.exec({int(type), int(kind), BuiltInProtocols::defaultSelection(type, kind)}))
                return false;
        }
    }
    return true;
}

bool ProtocolSchema::runAll(const QSqlDatabase& db, std::initializer_list<const char*> statements)
{
    for (const char* sql : statements) {
        if (!SqlStatement(db, QString::fromLatin1(sql)).exec())
            return false;
    }
    return true;
}

bool ProtocolSchema::setVersion(const QSqlDatabase& db, int version)
{
    // A pragma takes no bound value; the number is ours, never a caller's text.
    return SqlStatement(db, QStringLiteral("PRAGMA user_version = %1").arg(version)).exec();
}

} // namespace corvana
