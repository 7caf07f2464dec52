#pragma once

#include "platform/store/ObjectModel.h"
#include "platform/store/StoredObject.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QThread;

namespace corvana {

class StoreFault;
class StoreQuery;

// The object store: one SQLite file (WAL journal, foreign keys on), one connection, and one
// context of records in memory with an identity map, so that one row is one C++ object.
// New records, changes and deletions stay in memory until save() writes them together in
// one transaction; queries see them at once.
//
// Main thread: the connection and every record belong to the thread that made the store.
//
// A file that cannot be opened, is no database, was written by a newer schema or cannot be
// migrated is left untouched; the store then works in memory only, every save fails and the
// problem handler is told what stands in the way. A read-only file, and one whose pages
// failed the check at opening, is read but never written.
class ObjectStore
{
public:
    enum class State { Closed, Writable, ReadOnly, Unavailable };
    using ClassMaker = std::function<std::unique_ptr<StoredObject>(const EntityDescription&)>;
    using ProblemHandler = std::function<void(const QString& message)>;
    using RoomMaker = std::function<bool()>;

    static constexpr int kDefaultBusyTimeoutMs = 5000;

    explicit ObjectStore(const ObjectModel& model);
    ~ObjectStore();
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    // Records of an entity are made by its class; without one they are plain StoredObjects.
    void registerClass(const QString& entity, ClassMaker make);
    template <typename T>
    void registerClass(const QString& entity)
    {
        registerClass(entity, [](const EntityDescription& e) { return std::make_unique<T>(e); });
    }
    // Told, in words for the user, when the file cannot be opened or written (once, at opening),
    // or when a save fails (once per failure: again only after a save has worked).
    void setProblemHandler(ProblemHandler handler) { problemHandler_ = std::move(handler); }
    // Asked, when a save found no room on the disk, to free some: true when it did, and the save
    // is tried again.
    void setRoomMaker(RoomMaker maker) { roomMaker_ = std::move(maker); }
    // How long a save waits for another program's write to end.
    void setBusyTimeoutMs(int ms);

    // Opens (or makes) the file and brings it to the current schema. False when the store
    // cannot be written; state() and problem() then say why.
    bool open(const QString& filePath);
    // Forgets every record (pointers to them die) and closes the file; unsaved changes are lost.
    void close();
    State state() const { return state_; }
    bool isOpen() const { return state_ != State::Closed; }
    // Writable and the last save, if any, went through.
    bool canSave() const { return state_ == State::Writable && !lastSaveFailed_; }
    // Whether the last save was refused for want of room on the disk, with none left to free.
    bool lastSaveFoundNoRoom() const { return lastSaveFoundNoRoom_; }
    QString problem() const { return problem_; }
    // SQLite's own message for the last call on the file that failed.
    QString lastError() const { return lastError_.text(); }
    QString filePath() const { return filePath_; }
    const ObjectModel& model() const { return model_; }

    StoredObject* insert(const QString& entity);
    template <typename T>
    T* insert(const QString& entity)
    {
        return static_cast<T*>(insert(entity));
    }
    // Deletes the record with what it owns and what is part of it, and clears every
    // reference to it. The file follows at the next save.
    void remove(StoredObject* object);
    bool hasChanges() const;
    bool save();

    // Every live record of the entity, or nothing when the file cannot be read.
    std::optional<QList<StoredObject*>> fetch(const QString& entity);
    // Those whose attribute now equals value (the file is searched with the value bound).
    std::optional<QList<StoredObject*>> fetch(const QString& entity, const QString& attribute, const QVariant& value);
    template <typename T>
    static QList<T*> as(const QList<StoredObject*>& objects)
    {
        QList<T*> typed;
        typed.reserve(objects.size());
        for (StoredObject* object : objects)
            typed.append(static_cast<T*>(object));
        return typed;
    }
    // The live record of a key made by StoredObject::objectKey(), or nullptr.
    StoredObject* objectWithKey(const QString& key);

private:
    friend class StoredObject;
    using RowKey = std::pair<int, qint64>;

    // Unchanging: read-only, and SQLite takes the file as one nothing else changes.
    enum class Access { ReadWrite, ReadOnly, Unchanging };

    bool openConnection(Access access);
    int readVersion(bool readOnly);
    bool prepareSchema(bool readOnly);
    bool checkPages(int version);
    bool migrateUnderLock();
    void setReadOnly(const QString& reason, const QString& message);
    void setUnavailable(const StoreFault& fault);
    // remedy: what has to happen before anything can be saved ("until ..."); advice: a sentence
    // of what to do, if any.
    void setUnavailable(const QString& reason, const QString& remedy, const QString& advice = {});
    void tell(const QString& message);

    std::unique_ptr<StoredObject> make(const EntityDescription& entity);
    StoredObject* materialise(int entity, qint64 rowId);
    StoredObject* materialiseRow(int entity, const StoreQuery& row);
    // Runs the query and makes a record of each row; false, logged, when the file stopped it.
    bool readRows(int entity, StoreQuery& rows, const QList<QVariant>& values = {});
    void loadRow(StoredObject& object, const StoreQuery& row) const;
    QString columnList(const EntityDescription& entity) const;
    QList<StoredObject*> registered(int entity) const;
    QList<StoredObject*> holders(const StoredObject& target, int entity, int toOne);
    QList<StoredObject*>& faultedList(const StoredObject& owner, int toMany);
    void markChanged(StoredObject& object);

    // Every pending change in one transaction; the fault that refused it, rolled back.
    std::optional<StoreFault> write(QHash<const StoredObject*, qint64>& newIds);
    bool writeAll(QHash<const StoredObject*, qint64>& newIds);
    bool writeRow(const StoredObject& object, const QHash<const StoredObject*, qint64>& newIds);
    bool run(const QString& sql, const QList<QVariant>& values = {});
    void saveFailed(const QString& reason, const QString& advice = {});
    void saved(const QHash<const StoredObject*, qint64>& newIds);

    const ObjectModel& model_;
    QThread* thread_;
    QString connectionName_;
    QSqlDatabase db_;
    QString filePath_;
    State state_ = State::Closed;
    QString stateReason_;
    QSqlError lastError_;
    QString problem_;
    bool lastSaveFailed_ = false;
    bool lastSaveFoundNoRoom_ = false;
    int busyTimeoutMs_ = kDefaultBusyTimeoutMs;
    ProblemHandler problemHandler_;
    RoomMaker roomMaker_;
    QHash<QString, ClassMaker> makers_;
    quint64 lastSerial_ = 0;

    std::map<RowKey, std::unique_ptr<StoredObject>> saved_;
    std::vector<std::unique_ptr<StoredObject>> inserted_;
    std::vector<StoredObject*> changed_;
    std::vector<StoredObject*> deleted_;
    // Deleted records stay alive until the store closes, so a pointer kept somewhere never dangles.
    std::vector<std::unique_ptr<StoredObject>> retired_;
};

} // namespace corvana
