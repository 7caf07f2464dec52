#pragma once

// Blood pressures in the store's file, for tests that check where a reading was kept.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace corvana::test {

// The reading the tests type, as the user would, and look for.
inline constexpr int kSystolic = 145;
inline constexpr int kDiastolic = 85;
inline const QString kReading = QStringLiteral("%1/%2").arg(kSystolic).arg(kDiastolic);

// Where a reading is looked for: on the warm-up level of a test, or among the results of a
// test's exercise.
enum class StoredOn { WarmUp, Exercise };

// Readings of systolic/diastolic in the store's file, read by a connection of its own (the
// program's may be another process's); -1 when the file could not be read.
inline int storedReadings(const QString& store, int systolic, int diastolic, StoredOn on)
{
    const QString connection = QStringLiteral("stored-readings");
    int count = -1;
    {
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        file.setDatabaseName(store);
        file.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (file.open()) {
            QSqlQuery query(file);
            query.prepare(on == StoredOn::WarmUp
                              ? QStringLiteral("SELECT COUNT(*) FROM StressTest t JOIN StaticLevel l ON "
                                               "l.id = t.warmup_id JOIN BPResult b ON b.id = l.bpResult_id "
                                               "WHERE b.systolic = ? AND b.diastolic = ?")
                              : QStringLiteral("SELECT COUNT(*) FROM BPResult WHERE test_id IS NOT NULL AND "
                                               "systolic = ? AND diastolic = ?"));
            query.addBindValue(systolic);
            query.addBindValue(diastolic);
            if (query.exec() && query.next())
                count = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return count;
}

} // namespace corvana::test
