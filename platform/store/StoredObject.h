#pragma once

#include "platform/store/EntityDescription.h"

#include <QList>
#include <QVariant>

#include <optional>
#include <vector>

namespace corvana {

class ObjectStore;

// One record of the object store: one row of its entity's table is one C++ object for the
// whole life of the store (the store's identity map owns it). Record classes derive from
// it and reach their attributes and relations through StoredValue, StoredLink and
// StoredList members. Changes stay in memory until the store saves.
//
// Main thread, like the store.
class StoredObject
{
public:
    explicit StoredObject(const EntityDescription& entity);
    virtual ~StoredObject();
    StoredObject(const StoredObject&) = delete;
    StoredObject& operator=(const StoredObject&) = delete;

    const EntityDescription& entity() const { return entity_; }
    ObjectStore* store() const { return store_; }
    // The row's id; 0 until the record is first saved.
    qint64 rowId() const { return rowId_; }
    bool isDeleted() const { return deleted_; }
    // The record's key: "/<Entity>/p<id>" once saved, which finds it again after a restart;
    // before the first save a key of this run, "/<Entity>/t<n>".
    QString objectKey() const;

    int attributeIndex(QStringView name) const;
    int toOneIndex(QStringView name) const;
    int toManyIndex(QStringView name) const;

    QVariant value(int attribute) const { return values_[size_t(attribute)]; }
    void setValue(int attribute, const QVariant& value);
    // The record a to-one points at, or nullptr.
    StoredObject* linked(int toOne) const;
    // Points a to-one at target (or at nothing); keeps the target's ordered list in step.
    void setLinked(int toOne, StoredObject* target);
    // An ordered to-many list, in the order its members were added.
    QList<StoredObject*> list(int toMany) const;

private:
    friend class ObjectStore;

    struct Link
    {
        qint64 rowId = 0;
        StoredObject* object = nullptr;
        qint64 position = 0;
    };

    bool refersTo(int toOne, const StoredObject& target) const;
    void markChanged();

    const EntityDescription& entity_;
    ObjectStore* store_ = nullptr;
    qint64 rowId_ = 0;
    quint64 serial_ = 0;
    bool deleted_ = false;
    bool changed_ = false;
    std::vector<QVariant> values_;
    mutable std::vector<Link> links_;
    // Filled from the file on first use; a record made in this run starts with empty lists.
    mutable std::vector<std::optional<QList<StoredObject*>>> lists_;
};

} // namespace corvana
