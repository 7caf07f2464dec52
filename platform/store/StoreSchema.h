#pragma once

#include <QSqlDatabase>
#include <QSqlError>

namespace corvana {

// The numbered steps that build the patient and test store; the file's PRAGMA user_version
// says how many it has had. A released step never changes: a new need is a new step.
//   1: one table per entity; a row's id never comes back once deleted (AUTOINCREMENT).
//   2: indexes on the owner columns, by which every list and cascade looks rows up.
//   3: StressTest.recordedUntil, the second a test's recording ends at when it stopped short.
//   4: StressTest.waitsFor, what a test begun waits for before it is whole; none in an older store.
//   5: StressTest.retestOf, the test a re-test is being made from until it is whole.
class StoreSchema
{
public:
    static constexpr int kVersion = 5;

    // The file's schema version, or -1 when it cannot be read; then SQLite's error goes to
    // error when given.
    static int version(const QSqlDatabase& db, QSqlError* error = nullptr);
    // Runs the steps after fromVersion up to kVersion; the caller holds the transaction. False
    // when a statement failed; then SQLite's error goes to error.
    static bool migrate(const QSqlDatabase& db, int fromVersion, QSqlError& error);
};

} // namespace corvana
