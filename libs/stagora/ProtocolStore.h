#pragma once

#include "libs/stagora/ZKStressProtocolElement.h"

#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvana {

// The SQLite file of the protocol database: opening, migrating and seeding it, and the reads
// and writes the manager needs. Names are only ever bound values.
//
// Main thread: a Qt connection belongs to the thread that made it. Several stores may open
// one file; SQLite's locks keep them apart and a writer waits up to kBusyTimeoutMs.
//
// A file that cannot be opened or brought to the current schema is left as it is, and the
// store works from the built-in protocols in memory and refuses every write. A file that is
// no database at all is moved aside and a new one is made.
class ProtocolStore
{
public:
    static constexpr int kBusyTimeoutMs = 5000;

    struct Entry
    {
        qint64 id = 0;
        ProtocolKind kind = ProtocolKind::Stress;
        bool builtIn = false;
    };

    explicit ProtocolStore(const QString& filePath);
    ~ProtocolStore();
    ProtocolStore(const ProtocolStore&) = delete;
    ProtocolStore& operator=(const ProtocolStore&) = delete;

    // False while working from memory: writes are refused.
    bool isWritable() const { return writable_; }

    // Built-in protocols first, each group in the order it was stored.
    QStringList names(ProtocolKind kind, DeviceType type) const;
    // The protocol of that name for the device, of the kind or, without one, of any kind.
    std::optional<Entry> find(const QString& name, DeviceType type,
                              std::optional<ProtocolKind> kind = std::nullopt) const;
    ProtocolElements rows(const Entry& entry, DeviceType type) const;

    bool add(const QString& name, ProtocolKind kind, DeviceType type, bool builtIn, const ProtocolElements& rows);
    bool replaceRows(const Entry& entry, const ProtocolElements& rows);
    bool remove(const Entry& entry);

    QString selected(DeviceType type, ProtocolKind kind) const;
    bool setSelected(DeviceType type, ProtocolKind kind, const QString& name);

private:
    enum class Outcome { Ready, NotADatabase, Failed };

    bool openFile(const QString& filePath);
    bool openConnection(const QString& databaseName);
    Outcome prepareSchema();
    bool moveAside(const QString& filePath);
    void openBuiltInsInMemory();
    bool seedBuiltIns();
    bool insertProtocol(const QString& name, ProtocolKind kind, DeviceType type, bool builtIn,
                        const ProtocolElements& rows);
    bool insertRows(qint64 protocolId, const ProtocolElements& rows);
    bool isWritableLogged() const;
    // Runs work inside BEGIN IMMEDIATE ... COMMIT, rolling back when it fails.
    bool inTransaction(const std::function<bool()>& work);

    QString connectionName_;
    QSqlDatabase db_;
    bool writable_ = false;
};

} // namespace corvana
