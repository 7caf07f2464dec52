#include "platform/store/ObjectStore.h"

#include "platform/documents/SharedFolder.h"
#include "platform/store/NoFollowDatabase.h"
#include "platform/store/StoreFault.h"
#include "platform/store/StoreLog.h"
#include "platform/store/StoreQuery.h"
#include "platform/store/StoreSchema.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace corvana {

namespace {

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("corvana.store.%1").arg(counter++);
}

QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}

QVariant toColumn(AttributeType type, const QVariant& value)
{
    if (!value.isValid())
        return {};
    switch (type) {
    case AttributeType::Text:
        return value.toString();
    case AttributeType::Integer:
        return value.toLongLong();
    case AttributeType::Float:
        return double(value.toFloat());
    case AttributeType::Boolean:
        return value.toBool() ? 1 : 0;
    case AttributeType::Date:
        return value.toDate().toString(Qt::ISODate);
    case AttributeType::DateTime:
        return value.toDateTime().toMSecsSinceEpoch();
    case AttributeType::Data:
        return value.toByteArray();
    }
    return {};
}

QVariant fromColumn(AttributeType type, const QVariant& column)
{
    if (column.isNull())
        return {};
    switch (type) {
    case AttributeType::Text:
        return column.toString();
    case AttributeType::Integer:
        return column.toLongLong();
    case AttributeType::Float:
        return float(column.toDouble());
    case AttributeType::Boolean:
        return column.toLongLong() != 0;
    case AttributeType::Date:
        return QDate::fromString(column.toString(), Qt::ISODate);
    case AttributeType::DateTime:
        return QDateTime::fromMSecsSinceEpoch(column.toLongLong());
    case AttributeType::Data:
        return column.toByteArray();
    }
    return {};
}

QString tr(const char* text)
{
    return QCoreApplication::translate("ObjectStore", text);
}

} // namespace

ObjectStore::ObjectStore(const ObjectModel& model)
    : model_(model)
    , thread_(QThread::currentThread())
    , connectionName_(nextConnectionName())
{
}

ObjectStore::~ObjectStore()
{
    close();
}

void ObjectStore::registerClass(const QString& entity, ClassMaker make)
{
    Q_ASSERT(model_.entity(entity));
    makers_.insert(entity, std::move(make));
}

void ObjectStore::setBusyTimeoutMs(int ms)
{
    busyTimeoutMs_ = ms;
    // A pragma takes no bound value; the number is ours.
    if (db_.isOpen())
        run(QStringLiteral("PRAGMA busy_timeout = %1").arg(ms));
}

bool ObjectStore::open(const QString& filePath)
{
    Q_ASSERT(QThread::currentThread() == thread_);
    close();
    filePath_ = filePath;
    // SQLite opens its files by name: a link there would have it write someone else's file; and
    // it makes them readable by others where a default ACL lets it.
    SharedFolder::prepareDatabase(filePath);
    if (QFileInfo(filePath).isDir()) {
        setUnavailable(tr("a folder stands where the file should be"), tr("until that folder is moved away"));
        return false;
    }
    // SQLite itself would fall back to reading a write-protected file and fail only at the
    // first save; the user is to know at once.
    QFile probe(filePath);
    const bool readOnly = probe.exists() && !probe.open(QIODevice::ReadWrite);
    probe.close();
    if (!openConnection(readOnly ? Access::ReadOnly : Access::ReadWrite) || !prepareSchema(readOnly))
        return false;
    if (!readOnly) {
        state_ = State::Writable;
        return true;
    }
    setReadOnly(tr("the file is read-only"),
                tr("The patient and test store %1 is read-only: patients and tests can be looked at, but "
                   "nothing can be saved and no test can be started.")
                    .arg(QDir::toNativeSeparators(filePath_)));
    return false;
}

bool ObjectStore::openConnection(Access access)
{
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
    }
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_URI").arg(busyTimeoutMs_);
    if (access != Access::ReadWrite)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    // Unchanging: read as it lies, without the shared-memory file beside it that SQLite cannot
    // make there.
    db_.setDatabaseName(
        NoFollowDatabase::uriFor(filePath_, access == Access::Unchanging ? QStringLiteral("immutable=1") : QString()));
    db_.setConnectOptions(options);
    if (db_.open()) {
        StoreFault::useExtendedCodes(db_);
        return true;
    }
    setUnavailable(StoreFault::of(db_, db_.lastError(), filePath_));
    return false;
}

int ObjectStore::readVersion(bool readOnly)
{
    QSqlError error;
    int found = StoreSchema::version(db_, &error);
    // A store closed cleanly on a read-only disk: SQLite cannot make its shared-memory file, and
    // nothing can change the file there while it is read.
    if (found < 0 && readOnly && StoreFault::cannotOpen(error) && openConnection(Access::Unchanging))
        found = StoreSchema::version(db_, &error);
    if (found < 0 && db_.isOpen())
        setUnavailable(StoreFault::of(db_, error, filePath_));
    return found;
}

bool ObjectStore::prepareSchema(bool readOnly)
{
    const int found = readVersion(readOnly);
    if (found < 0)
        return false;
    if (found > StoreSchema::kVersion) {
        setUnavailable(tr("the file was written by a newer version of the program"),
                       tr("with this version of the program"));
        return false;
    }
    if (readOnly && found < StoreSchema::kVersion) {
        setUnavailable(tr("the file is read-only and of an older version of the program"),
                       tr("until the file can be written"));
        return false;
    }
    if (!run(QStringLiteral("PRAGMA foreign_keys = ON"))) {
        setUnavailable(StoreFault::of(db_, lastError_, filePath_));
        return false;
    }
    if (!checkPages(found))
        return false;
    if (!readOnly) {
        StoreQuery journal(db_, QStringLiteral("PRAGMA journal_mode = WAL"));
        if (!journal.exec() || !journal.next() || journal.value(0).toString() != QStringLiteral("wal"))
            qCWarning(lcStore) << "store" << filePath_ << "keeps its own journal mode";
    }
    if (found == StoreSchema::kVersion)
        return true;
    if (!migrateUnderLock()) {
        setUnavailable(StoreFault::of(db_, lastError_, filePath_));
        return false;
    }
    if (found)
        qCInfo(lcStore) << "store" << filePath_ << "brought from schema" << found << "to" << StoreSchema::kVersion;
    else
        qCInfo(lcStore) << "store" << filePath_ << "made at schema" << StoreSchema::kVersion;
    return true;
}

bool ObjectStore::checkPages(int version)
{
    // A file whose header is whole but whose pages are not would read as an empty store and
    // fail only at the first save.
    QStringList findings;
    std::optional<StoreFault> failed;
    {
        StoreQuery check(db_, QStringLiteral("PRAGMA quick_check"));
        if (check.exec()) {
            while (check.next())
                findings.append(check.value(0).toString());
        }
        if (check.failed())
            failed = StoreFault::of(db_, check.error(), filePath_);
    }
    if (failed && failed->kind() != StoreFault::Kind::Damaged) {
        setUnavailable(*failed);
        return false;
    }
    if (failed)
        findings.append(failed->sqliteMessage());
    if (findings == QStringList{QStringLiteral("ok")})
        return true;
    const QString found = findings.join(QStringLiteral("; "));
    qCWarning(lcStore).noquote() << "store" << filePath_ << "failed its check:" << found;
    lastError_ = QSqlError(QString(), found, QSqlError::StatementError);
    // Records of a damaged file in the current schema can still be looked at; an older one
    // cannot be brought up to date.
    if (version < StoreSchema::kVersion) {
        setUnavailable(StoreFault::damaged(found));
        return false;
    }
    // Read-only from here: even the journal's last pages stay out of the file.
    if (!openConnection(Access::ReadOnly))
        return false;
    setReadOnly(tr("the file is damaged"),
                tr("The patient and test store %1 is damaged (%2). Nothing will be written to it and no test "
                   "can be started; what can still be read can be looked at. Have the file repaired, or move it "
                   "away to start an empty store.")
                    .arg(QDir::toNativeSeparators(filePath_), findings.last()));
    return false;
}

bool ObjectStore::migrateUnderLock()
{
    // Another program may be migrating the same file: decide again under the write lock.
    if (!run(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    const int current = StoreSchema::version(db_, &lastError_);
    if (current >= 0 && current <= StoreSchema::kVersion && StoreSchema::migrate(db_, current, lastError_)
        && run(QStringLiteral("COMMIT")))
        return true;
    const QSqlError failed = lastError_;
    run(QStringLiteral("ROLLBACK"));
    lastError_ = failed;
    return false;
}

void ObjectStore::setReadOnly(const QString& reason, const QString& message)
{
    state_ = State::ReadOnly;
    stateReason_ = reason;
    problem_ = message;
    tell(problem_);
}

void ObjectStore::setUnavailable(const StoreFault& fault)
{
    if (!fault.sqliteMessage().isEmpty())
        qCWarning(lcStore).noquote() << "store" << filePath_ << "cannot be used; SQLite says:" << fault.sqliteMessage();
    setUnavailable(fault.reason(), fault.remedy(), fault.advice());
}

void ObjectStore::setUnavailable(const QString& reason, const QString& remedy, const QString& advice)
{
    if (db_.isValid())
        db_.close();
    state_ = State::Unavailable;
    stateReason_ = reason;
    problem_ = tr("The patient and test store %1 cannot be opened (%2). Nothing can be saved, and no test "
                  "can be started %3.")
                   .arg(QDir::toNativeSeparators(filePath_), reason, remedy);
    if (!advice.isEmpty())
        problem_ += u' ' + advice;
    tell(problem_);
}

void ObjectStore::tell(const QString& message)
{
    qCWarning(lcStore).noquote() << message;
    if (problemHandler_)
        problemHandler_(message);
}

void ObjectStore::close()
{
    saved_.clear();
    inserted_.clear();
    changed_.clear();
    deleted_.clear();
    retired_.clear();
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName_);
    }
    state_ = State::Closed;
    stateReason_.clear();
    problem_.clear();
    lastError_ = QSqlError();
    lastSaveFailed_ = false;
}

std::unique_ptr<StoredObject> ObjectStore::make(const EntityDescription& entity)
{
    const auto maker = makers_.constFind(entity.name());
    std::unique_ptr<StoredObject> object =
        maker != makers_.constEnd() ? (*maker)(entity) : std::make_unique<StoredObject>(entity);
    object->store_ = this;
    object->serial_ = ++lastSerial_;
    return object;
}

StoredObject* ObjectStore::insert(const QString& entityName)
{
    Q_ASSERT(QThread::currentThread() == thread_);
    const EntityDescription* entity = model_.entity(entityName);
    Q_ASSERT_X(entity, "ObjectStore::insert", qPrintable(entityName));
    std::unique_ptr<StoredObject> object = make(*entity);
    // Nothing in the file can point at a record made in this run.
    for (auto& list : object->lists_)
        list.emplace();
    inserted_.push_back(std::move(object));
    return inserted_.back().get();
}

QString ObjectStore::columnList(const EntityDescription& entity) const
{
    QStringList columns{QStringLiteral("id")};
    for (const AttributeDescription& attribute : entity.attributes())
        columns.append(quoted(attribute.name));
    for (const ToOneDescription& relation : entity.toOnes()) {
        columns.append(quoted(relation.column()));
        if (!relation.inverse.isEmpty())
            columns.append(quoted(relation.positionColumn()));
    }
    return columns.join(QStringLiteral(", "));
}

void ObjectStore::loadRow(StoredObject& object, const StoreQuery& row) const
{
    const EntityDescription& entity = object.entity();
    int column = 1;
    for (qsizetype a = 0; a < entity.attributes().size(); ++a)
        object.values_[size_t(a)] = fromColumn(entity.attributes()[a].type, row.value(column++));
    for (qsizetype r = 0; r < entity.toOnes().size(); ++r) {
        StoredObject::Link& link = object.links_[size_t(r)];
        link.rowId = row.value(column++).toLongLong();
        if (!entity.toOnes()[r].inverse.isEmpty())
            link.position = row.value(column++).toLongLong();
    }
}

StoredObject* ObjectStore::materialiseRow(int entity, const StoreQuery& row)
{
    const qint64 rowId = row.value(0).toLongLong();
    auto& slot = saved_[{entity, rowId}];
    if (!slot) {
        slot = make(model_.entity(entity));
        slot->rowId_ = rowId;
        loadRow(*slot, row);
    }
    return slot->deleted_ ? nullptr : slot.get();
}

StoredObject* ObjectStore::materialise(int entity, qint64 rowId)
{
    const auto known = saved_.find({entity, rowId});
    if (known != saved_.end())
        return known->second->deleted_ ? nullptr : known->second.get();
    if (!db_.isOpen())
        return nullptr;
    const EntityDescription& description = model_.entity(entity);
    StoreQuery row(db_, QStringLiteral("SELECT %1 FROM %2 WHERE id = ?")
                            .arg(columnList(description), quoted(description.name())));
    if (!row.exec({rowId}) || !row.next())
        return nullptr;
    return materialiseRow(entity, row);
}

bool ObjectStore::readRows(int entity, StoreQuery& rows, const QList<QVariant>& values)
{
    if (rows.exec(values)) {
        while (rows.next())
            materialiseRow(entity, rows);
    }
    if (!rows.failed())
        return true;
    lastError_ = rows.error();
    qCWarning(lcStore).noquote() << "reading" << model_.entity(entity).name() << "from" << filePath_
                                 << "stopped:" << lastError_.text();
    return false;
}

QList<StoredObject*> ObjectStore::registered(int entity) const
{
    QList<StoredObject*> objects;
    for (auto it = saved_.lower_bound({entity, 0}); it != saved_.end() && it->first.first == entity; ++it) {
        if (!it->second->deleted_)
            objects.append(it->second.get());
    }
    for (const auto& object : inserted_) {
        if (object->entity().index() == entity && !object->deleted_)
            objects.append(object.get());
    }
    return objects;
}

QList<StoredObject*> ObjectStore::holders(const StoredObject& target, int entity, int toOne)
{
    const EntityDescription& description = model_.entity(entity);
    const ToOneDescription& relation = description.toOnes()[toOne];
    if (target.rowId_ && db_.isOpen()) {
        StoreQuery rows(db_, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                 .arg(columnList(description), quoted(description.name()),
                                      quoted(relation.column())));
        readRows(entity, rows, {target.rowId_});
    }
    // What memory holds now wins over the file: a record moved or deleted in this run.
    QList<StoredObject*> found;
    for (StoredObject* object : registered(entity)) {
        if (object->refersTo(toOne, target))
            found.append(object);
    }
    std::stable_sort(found.begin(), found.end(), [toOne](const StoredObject* a, const StoredObject* b) {
        return a->links_[size_t(toOne)].position < b->links_[size_t(toOne)].position;
    });
    return found;
}

QList<StoredObject*>& ObjectStore::faultedList(const StoredObject& owner, int toMany)
{
    std::optional<QList<StoredObject*>>& list = owner.lists_[size_t(toMany)];
    if (!list) {
        const ToManyDescription& description = owner.entity().toManys()[toMany];
        list = holders(owner, description.sourceEntity, description.sourceRelation);
    }
    return *list;
}

void ObjectStore::markChanged(StoredObject& object)
{
    if (object.rowId_ && !object.changed_ && !object.deleted_) {
        object.changed_ = true;
        changed_.push_back(&object);
    }
}

void ObjectStore::remove(StoredObject* object)
{
    Q_ASSERT(QThread::currentThread() == thread_);
    if (!object || object->deleted_)
        return;
    object->deleted_ = true;
    const EntityDescription& entity = object->entity();
    for (qsizetype r = 0; r < entity.toOnes().size(); ++r) {
        const ToOneDescription& relation = entity.toOnes()[r];
        StoredObject* target = object->linked(int(r));
        if (!target)
            continue;
        if (relation.ownsTarget)
            remove(target);
        else if (!relation.inverse.isEmpty()) {
            auto& list = target->lists_[size_t(model_.entity(relation.targetEntity).toManyIndex(relation.inverse))];
            if (list)
                list->removeOne(object);
        }
    }
    for (const EntityDescription& source : model_.entities()) {
        for (qsizetype r = 0; r < source.toOnes().size(); ++r) {
            const ToOneDescription& relation = source.toOnes()[r];
            if (relation.targetEntity != entity.index())
                continue;
            for (StoredObject* holder : holders(*object, source.index(), int(r))) {
                if (relation.deletedWithTarget)
                    remove(holder);
                else // the file clears its own copy (ON DELETE SET NULL)
                    holder->links_[size_t(r)] = {};
            }
        }
    }
    if (object->rowId_) {
        deleted_.push_back(object);
        return;
    }
    const auto it = std::find_if(inserted_.begin(), inserted_.end(), [object](const auto& o) { return o.get() == object; });
    retired_.push_back(std::move(*it));
    inserted_.erase(it);
}

bool ObjectStore::hasChanges() const
{
    return !inserted_.empty() || !changed_.empty() || !deleted_.empty();
}

bool ObjectStore::run(const QString& sql, const QList<QVariant>& values)
{
    StoreQuery query(db_, sql);
    if (query.exec(values))
        return true;
    lastError_ = query.error();
    return false;
}

bool ObjectStore::save()
{
    Q_ASSERT(QThread::currentThread() == thread_);
    if (!hasChanges())
        return true;
    if (state_ != State::Writable) {
        saveFailed(state_ == State::Closed ? tr("the store is not open") : stateReason_);
        return false;
    }
    QHash<const StoredObject*, qint64> newIds;
    std::optional<StoreFault> refused = write(newIds);
    while (refused && refused->kind() == StoreFault::Kind::Full && roomMaker_ && roomMaker_()) {
        qCInfo(lcStore) << "store" << filePath_ << "saves again in the room freed for it";
        newIds.clear();
        refused = write(newIds);
    }
    lastSaveFoundNoRoom_ = refused && refused->kind() == StoreFault::Kind::Full;
    if (refused) {
        saveFailed(refused->refusal(), refused->advice());
        return false;
    }
    saved(newIds);
    return true;
}

std::optional<StoreFault> ObjectStore::write(QHash<const StoredObject*, qint64>& newIds)
{
    if (!run(QStringLiteral("BEGIN IMMEDIATE")))
        return StoreFault::of(db_, lastError_, filePath_);
    if (writeAll(newIds))
        return std::nullopt;
    // Told before the rollback, whose own call could leave another system error behind.
    const StoreFault refused = StoreFault::of(db_, lastError_, filePath_);
    run(QStringLiteral("ROLLBACK"));
    return refused;
}

bool ObjectStore::writeAll(QHash<const StoredObject*, qint64>& newIds)
{
    // New rows first, so that every reference written after them has an id to point at.
    for (const auto& object : inserted_) {
        StoreQuery insert(db_, QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(object->entity().name())));
        if (!insert.exec()) {
            lastError_ = insert.error();
            return false;
        }
        newIds.insert(object.get(), insert.lastInsertId());
    }
    for (const auto& object : inserted_) {
        if (!writeRow(*object, newIds))
            return false;
    }
    for (const StoredObject* object : changed_) {
        if (!writeRow(*object, newIds))
            return false;
    }
    for (const StoredObject* object : deleted_) {
        if (!run(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(quoted(object->entity().name())), {object->rowId_}))
            return false;
    }
    return run(QStringLiteral("COMMIT"));
}

bool ObjectStore::writeRow(const StoredObject& object, const QHash<const StoredObject*, qint64>& newIds)
{
    const EntityDescription& entity = object.entity();
    QStringList assignments;
    QList<QVariant> values;
    for (qsizetype a = 0; a < entity.attributes().size(); ++a) {
        assignments.append(quoted(entity.attributes()[a].name) + QStringLiteral(" = ?"));
        values.append(toColumn(entity.attributes()[a].type, object.values_[size_t(a)]));
    }
    for (qsizetype r = 0; r < entity.toOnes().size(); ++r) {
        const ToOneDescription& relation = entity.toOnes()[r];
        const StoredObject::Link& link = object.links_[size_t(r)];
        const qint64 target = link.object ? (link.object->rowId_ ? link.object->rowId_ : newIds.value(link.object))
                                          : link.rowId;
        assignments.append(quoted(relation.column()) + QStringLiteral(" = ?"));
        values.append(target ? QVariant(target) : QVariant());
        if (!relation.inverse.isEmpty()) {
            assignments.append(quoted(relation.positionColumn()) + QStringLiteral(" = ?"));
            values.append(link.position);
        }
    }
    values.append(object.rowId_ ? object.rowId_ : newIds.value(&object));
    return run(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?")
                   .arg(quoted(entity.name()), assignments.join(QStringLiteral(", "))),
               values);
}

void ObjectStore::saved(const QHash<const StoredObject*, qint64>& newIds)
{
    for (StoredObject* object : changed_)
        object->changed_ = false;
    changed_.clear();
    for (StoredObject* object : deleted_) {
        auto it = saved_.find({object->entity().index(), object->rowId_});
        retired_.push_back(std::move(it->second));
        saved_.erase(it);
    }
    deleted_.clear();
    for (auto& object : inserted_) {
        object->rowId_ = newIds.value(object.get());
        const RowKey key{object->entity().index(), object->rowId_};
        saved_[key] = std::move(object);
    }
    inserted_.clear();
    // References to records that have just got their ids.
    for (auto& [key, object] : saved_) {
        for (StoredObject::Link& link : object->links_) {
            if (link.object)
                link.rowId = link.object->rowId_;
        }
    }
    if (lastSaveFailed_)
        qCInfo(lcStore) << "store" << filePath_ << "saves again";
    lastSaveFailed_ = false;
}

void ObjectStore::saveFailed(const QString& reason, const QString& advice)
{
    // The opening told the user why this store takes nothing; a refused save adds nothing to it.
    if (state_ != State::Writable) {
        lastSaveFailed_ = true;
        qCWarning(lcStore).noquote() << "nothing saved to" << filePath_ << ":" << reason;
        return;
    }
    problem_ = tr("Patients and tests could not be saved to %1 (%2). No test can be started until saving "
                  "works again.")
                   .arg(QDir::toNativeSeparators(filePath_), reason);
    if (!advice.isEmpty())
        problem_ += u' ' + advice;
    if (lastSaveFailed_) {
        qCWarning(lcStore).noquote() << problem_;
        return;
    }
    lastSaveFailed_ = true;
    tell(problem_);
}

std::optional<QList<StoredObject*>> ObjectStore::fetch(const QString& entityName)
{
    Q_ASSERT(QThread::currentThread() == thread_);
    const EntityDescription* entity = model_.entity(entityName);
    Q_ASSERT_X(entity, "ObjectStore::fetch", qPrintable(entityName));
    if (!db_.isOpen())
        return std::nullopt;
    StoreQuery rows(db_, QStringLiteral("SELECT %1 FROM %2 ORDER BY id").arg(columnList(*entity), quoted(entityName)));
    if (!readRows(entity->index(), rows))
        return std::nullopt;
    return registered(entity->index());
}

std::optional<QList<StoredObject*>> ObjectStore::fetch(const QString& entityName, const QString& attribute,
                                                       const QVariant& value)
{
    Q_ASSERT(QThread::currentThread() == thread_);
    const EntityDescription* entity = model_.entity(entityName);
    Q_ASSERT_X(entity, "ObjectStore::fetch", qPrintable(entityName));
    const int index = entity->attributeIndex(attribute);
    Q_ASSERT_X(index >= 0, "ObjectStore::fetch", qPrintable(attribute));
    if (!db_.isOpen())
        return std::nullopt;
    const AttributeType type = entity->attributes()[index].type;
    const QVariant wanted = toColumn(type, value);
    StoreQuery rows(db_, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY id")
                             .arg(columnList(*entity), quoted(entityName), quoted(attribute)));
    if (!readRows(entity->index(), rows, {wanted}))
        return std::nullopt;
    // Records changed in memory are judged by what they hold now.
    QList<StoredObject*> found;
    for (StoredObject* object : registered(entity->index())) {
        if (wanted.isValid() && toColumn(type, object->values_[size_t(index)]) == wanted)
            found.append(object);
    }
    return found;
}

StoredObject* ObjectStore::objectWithKey(const QString& key)
{
    static const QRegularExpression pattern(QStringLiteral("^/(\\w+)/([pt])(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(key);
    const EntityDescription* entity = match.hasMatch() ? model_.entity(match.captured(1)) : nullptr;
    if (!entity)
        return nullptr;
    const qint64 number = match.captured(3).toLongLong();
    if (match.captured(2) == u'p')
        return materialise(entity->index(), number);
    for (const auto& object : inserted_) {
        if (object->serial_ == quint64(number) && &object->entity() == entity && !object->deleted_)
            return object.get();
    }
    return nullptr;
}

} // namespace corvana
