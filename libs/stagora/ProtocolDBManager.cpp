#include "libs/stagora/ProtocolDBManager.h"

#include "libs/stagora/BuiltInProtocols.h"
#include "libs/stagora/ProtocolRules.h"
#include "libs/stagora/ProtocolStore.h"
#include "libs/stagora/StagoraLog.h"
#include "platform/documents/DocumentsFolder.h"

#include <algorithm>

namespace corvana {

const QString ProtocolDBManager::kFileName = QStringLiteral("Stagora.sqlite");

ProtocolDBManager& ProtocolDBManager::share()
{
    // Never destroyed: its database connection must not outlive Qt's own statics at exit.
    static auto* instance = new ProtocolDBManager;
    return *instance;
}

ProtocolDBManager::ProtocolDBManager() = default;
ProtocolDBManager::~ProtocolDBManager() = default;

void ProtocolDBManager::initDataBase()
{
    store_.reset();
    store_ = std::make_unique<ProtocolStore>(documentsPath(kFileName, true));
}

ProtocolStore& ProtocolDBManager::store()
{
    if (!store_)
        initDataBase();
    return *store_;
}

QStringList ProtocolDBManager::getSelectedProtocols()
{
    QStringList names;
    for (ProtocolKind kind : {ProtocolKind::Pretest, ProtocolKind::Stress, ProtocolKind::Recovery}) {
        const QString name = store().selected(currentDeviceType_, kind);
        names.append(name.isEmpty() ? BuiltInProtocols::defaultSelection(currentDeviceType_, kind) : name);
    }
    return names;
}

void ProtocolDBManager::setSelectedPretest(const QString& pretest, const QString& stress, const QString& recovery)
{
    select(pretest, ProtocolKind::Pretest);
    select(stress, ProtocolKind::Stress);
    select(recovery, ProtocolKind::Recovery);
}

void ProtocolDBManager::setSelectedProtocol(const QString& name, ProtocolKind kind)
{
    select(name, kind);
}

void ProtocolDBManager::select(const QString& name, ProtocolKind kind)
{
    if (!ProtocolRules::isValidName(name)) {
        qCWarning(lcStagora) << "a blank or over-long name is not kept as the chosen protocol";
        return;
    }
    store().setSelected(currentDeviceType_, kind, name);
}

QStringList ProtocolDBManager::getPretestProtocols()
{
    return store().names(ProtocolKind::Pretest, currentDeviceType_);
}

QStringList ProtocolDBManager::getProtocols()
{
    return store().names(ProtocolKind::Stress, currentDeviceType_);
}

QStringList ProtocolDBManager::getRecoveryProtocols()
{
    return store().names(ProtocolKind::Recovery, currentDeviceType_);
}

bool ProtocolDBManager::isDefaultProtocol(const QString& name)
{
    const auto entry = store().find(name, currentDeviceType_);
    return entry && entry->builtIn;
}

bool ProtocolDBManager::isExistProtocol(const QString& name, DeviceType type)
{
    return store().find(name, type).has_value();
}

ProtocolElements ProtocolDBManager::getStressProtocolDataWithTableName(const QString& name)
{
    const auto entry = store().find(name, currentDeviceType_);
    return entry ? checkedRows(name, *entry) : ProtocolElements{};
}

ProtocolElements ProtocolDBManager::getPretestData()
{
    return rowsOf(pretestTableName(), ProtocolKind::Pretest);
}

ProtocolElements ProtocolDBManager::getRecovery()
{
    return rowsOf(BuiltInProtocols::kDefaultRecoveryName, ProtocolKind::Recovery);
}

ProtocolElements ProtocolDBManager::rowsOf(const QString& name, ProtocolKind kind)
{
    const auto entry = store().find(name, currentDeviceType_, kind);
    return entry ? checkedRows(name, *entry) : ProtocolElements{};
}

ProtocolElements ProtocolDBManager::checkedRows(const QString& name, const ProtocolStore::Entry& entry)
{
    ProtocolElements rows = store().rows(entry, currentDeviceType_);
    const QString fault = ProtocolRules::faultOf(rows, entry.kind, currentDeviceType_);
    if (fault.isEmpty())
        return rows;
    qCWarning(lcStagora).noquote() << QStringLiteral("stored protocol \"%1\" has %2 stages that break the stage "
                                                     "rules (%3); it is not used")
                                          .arg(name)
                                          .arg(rows.size())
                                          .arg(fault);
    return {};
}

QString ProtocolDBManager::getProtocolFault(const QString& name)
{
    const auto entry = store().find(name, currentDeviceType_);
    return entry ? ProtocolRules::faultOf(store().rows(*entry, currentDeviceType_), entry->kind, currentDeviceType_)
                 : QString();
}

ProtocolSummary ProtocolDBManager::getProtocolSummaryWithName(const QString& name)
{
    ProtocolSummary summary;
    for (const auto& row : getStressProtocolDataWithTableName(name)) {
        summary.maxLoad = std::max(summary.maxLoad, row->kmh_or_w);
        summary.maxGrade = std::max(summary.maxGrade, row->grade);
        summary.totalSeconds += row->second;
        ++summary.stageCount;
    }
    return summary;
}

QString ProtocolDBManager::pretestTableName() const
{
    return BuiltInProtocols::kPretestName;
}

ProtocolDBResult ProtocolDBManager::saveProtocol(const QString& name, const ProtocolElements& elements,
                                                 ProtocolKind kind, const Completion& completion)
{
    ProtocolDBResult result = ProtocolDBResult::Success;
    if (!isUserKind(kind))
        result = ProtocolDBResult::Failure;
    else if (!ProtocolRules::isValidName(name))
        result = ProtocolDBResult::NameInvalid;
    else if (isExistProtocol(name, currentDeviceType_))
        result = ProtocolDBResult::AlreadyExists;
    else if (!ProtocolRules::areValidRows(elements, kind, currentDeviceType_))
        result = ProtocolDBResult::NoProtocolData;
    else if (!store().add(name, kind, currentDeviceType_, false, elements))
        result = ProtocolDBResult::Failure;
    return finish(result, completion);
}

ProtocolDBResult ProtocolDBManager::saveTable(const QString& name, const ProtocolElements& elements,
                                              const Completion& completion)
{
    const auto entry = ProtocolRules::isValidName(name) ? store().find(name, currentDeviceType_) : std::nullopt;
    ProtocolDBResult result = entry ? checkReplacement(*entry, elements) : ProtocolDBResult::NameInvalid;
    if (result == ProtocolDBResult::Success && !store().replaceRows(*entry, elements))
        result = ProtocolDBResult::Failure;
    return finish(result, completion);
}

ProtocolDBResult ProtocolDBManager::checkReplacement(const ProtocolStore::Entry& entry,
                                                     const ProtocolElements& elements)
{
    if (!ProtocolRules::areValidRows(elements, entry.kind, currentDeviceType_))
        return ProtocolDBResult::NoProtocolData;
    // The pre-test phases are the clinic's to set; a built-in protocol's stages are not.
    if (entry.builtIn && entry.kind != ProtocolKind::Pretest
        && !keepsStagesOf(store().rows(entry, currentDeviceType_), elements))
        return ProtocolDBResult::NameInvalid;
    return ProtocolDBResult::Success;
}

bool ProtocolDBManager::keepsStagesOf(const ProtocolElements& stored, const ProtocolElements& elements)
{
    const auto sameStage = [](const auto& a, const auto& b) {
        return a->second == b->second && a->kmh_or_w == b->kmh_or_w && a->grade == b->grade;
    };
    return std::equal(stored.begin(), stored.end(), elements.begin(), elements.end(), sameStage);
}

ProtocolDBResult ProtocolDBManager::deleteProtocol(const QString& name, ProtocolKind kind,
                                                   const Completion& completion)
{
    ProtocolDBResult result = ProtocolDBResult::Success;
    const auto entry = ProtocolRules::isValidName(name) ? store().find(name, currentDeviceType_, kind) : std::nullopt;
    if (!isUserKind(kind))
        result = ProtocolDBResult::Failure;
    else if (!entry || entry->builtIn)
        result = ProtocolDBResult::NameInvalid;
    else if (!store().remove(*entry))
        result = ProtocolDBResult::Failure;
    return finish(result, completion);
}

bool ProtocolDBManager::isUserKind(ProtocolKind kind)
{
    return kind == ProtocolKind::Stress || kind == ProtocolKind::Recovery;
}

ProtocolDBResult ProtocolDBManager::finish(ProtocolDBResult result, const Completion& completion)
{
    if (result != ProtocolDBResult::Success)
        qCInfo(lcStagora) << "protocol database refused a change with code" << int(result);
    if (completion)
        completion(result);
    return result;
}

} // namespace corvana
