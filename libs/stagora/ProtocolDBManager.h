#pragma once

#include "libs/stagora/ProtocolStore.h"
#include "libs/stagora/ZKStressProtocolElement.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace corvana {

// The protocol database: pre-test phases, stress and recovery protocols per exercise device,
// and the protocols chosen for each. It lives in Stagora.sqlite in the user's Documents folder
// and starts with the built-in protocols, which can be copied but neither deleted nor given
// other durations or loads.
//
// Main thread only. Every call is synchronous: a write runs its completion, and returns the
// same result, before it returns. Lists, summaries and writes refer to currentDeviceType().
// A protocol name is unique per device type over all kinds.
class ProtocolDBManager
{
public:
    using Completion = std::function<void(ProtocolDBResult)>;

    static const QString kFileName;

    // The instance the program shares; made on first use and never destroyed.
    static ProtocolDBManager& share();

    ProtocolDBManager();
    ~ProtocolDBManager();
    ProtocolDBManager(const ProtocolDBManager&) = delete;
    ProtocolDBManager& operator=(const ProtocolDBManager&) = delete;

    // Opens (and on first use creates and seeds) the database; a later call opens it anew.
    // Any other call opens it first when this has not been sent.
    void initDataBase();

    DeviceType currentDeviceType() const { return currentDeviceType_; }
    void setCurrentDeviceType(DeviceType type) { currentDeviceType_ = type; }

    // [pre-test, stress, recovery]
    QStringList getSelectedProtocols();
    void setSelectedPretest(const QString& pretest, const QString& stress, const QString& recovery);
    void setSelectedProtocol(const QString& name, ProtocolKind kind);

    QStringList getPretestProtocols();
    QStringList getProtocols();
    QStringList getRecoveryProtocols();
    bool isDefaultProtocol(const QString& name);
    bool isExistProtocol(const QString& name, DeviceType type);

    // The rows of the protocol of that name, in order; empty when there is none.
    ProtocolElements getStressProtocolDataWithTableName(const QString& name);
    // Rest, deep breathing and warm-up.
    ProtocolElements getPretestData();
    // The built-in recovery, for tests whose chosen recovery yields no rows.
    ProtocolElements getRecovery();
    ProtocolSummary getProtocolSummaryWithName(const QString& name);
    // Why the stored protocol of that name cannot be used (a rule its rows break); empty when
    // it can, or when there is no protocol of that name.
    QString getProtocolFault(const QString& name);
    QString pretestTableName() const;

    // Adds a new stress or recovery protocol.
    ProtocolDBResult saveProtocol(const QString& name, const ProtocolElements& elements, ProtocolKind kind,
                                  const Completion& completion = {});
    // Replaces the rows of an existing protocol; a built-in one keeps its durations and loads,
    // so only its timings (to target, blood pressure, print) may change.
    ProtocolDBResult saveTable(const QString& name, const ProtocolElements& elements,
                               const Completion& completion = {});
    // Deletes a stress or recovery protocol of the user's.
    ProtocolDBResult deleteProtocol(const QString& name, ProtocolKind kind, const Completion& completion = {});

private:
    ProtocolStore& store();
    ProtocolElements rowsOf(const QString& name, ProtocolKind kind);
    // The stored rows when they keep the editor's rules; a damaged protocol reads as one
    // that cannot be read (no rows), with a log line.
    ProtocolElements checkedRows(const QString& name, const ProtocolStore::Entry& entry);
    void select(const QString& name, ProtocolKind kind);
    ProtocolDBResult checkReplacement(const ProtocolStore::Entry& entry, const ProtocolElements& elements);
    static bool keepsStagesOf(const ProtocolElements& stored, const ProtocolElements& elements);
    static bool isUserKind(ProtocolKind kind);
    static ProtocolDBResult finish(ProtocolDBResult result, const Completion& completion);

    std::unique_ptr<ProtocolStore> store_;
    DeviceType currentDeviceType_ = DeviceType::Treadmill;
};

} // namespace corvana
