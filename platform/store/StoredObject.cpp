#include "platform/store/StoredObject.h"

#include "platform/store/ObjectStore.h"

#include <QDate>
#include <QDateTime>

namespace corvana {

namespace {

// A null text, data or date is no value at all: it is written as NULL and exported as no key.
QVariant valueOrNothing(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull() ? QVariant() : value;
    case QMetaType::QByteArray:
        return value.toByteArray().isNull() ? QVariant() : value;
    case QMetaType::QDate:
        return value.toDate().isValid() ? value : QVariant();
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? value : QVariant();
    default:
        return value;
    }
}

} // namespace

StoredObject::StoredObject(const EntityDescription& entity)
    : entity_(entity)
    , links_(size_t(entity.toOnes().size()))
    , lists_(size_t(entity.toManys().size()))
{
    values_.reserve(size_t(entity.attributes().size()));
    for (const AttributeDescription& attribute : entity.attributes())
        values_.push_back(attribute.defaultValue);
}

StoredObject::~StoredObject() = default;

QString StoredObject::objectKey() const
{
    return rowId_ ? QStringLiteral("/%1/p%2").arg(entity_.name()).arg(rowId_)
                  : QStringLiteral("/%1/t%2").arg(entity_.name()).arg(serial_);
}

int StoredObject::attributeIndex(QStringView name) const
{
    const int index = entity_.attributeIndex(name);
    Q_ASSERT_X(index >= 0, "StoredObject", qPrintable(entity_.name() + u'.' + name));
    return index;
}

int StoredObject::toOneIndex(QStringView name) const
{
    const int index = entity_.toOneIndex(name);
    Q_ASSERT_X(index >= 0, "StoredObject", qPrintable(entity_.name() + u'.' + name));
    return index;
}

int StoredObject::toManyIndex(QStringView name) const
{
    const int index = entity_.toManyIndex(name);
    Q_ASSERT_X(index >= 0, "StoredObject", qPrintable(entity_.name() + u'.' + name));
    return index;
}

void StoredObject::setValue(int attribute, const QVariant& value)
{
    // A value set to what the record holds is no change: saving it would write nothing new.
    const QVariant taken = valueOrNothing(value);
    QVariant& held = values_[size_t(attribute)];
    if (held.isValid() == taken.isValid() && held == taken)
        return;
    held = taken;
    markChanged();
}

StoredObject* StoredObject::linked(int toOne) const
{
    Link& link = links_[size_t(toOne)];
    if (!link.object && link.rowId && store_) {
        link.object = store_->materialise(entity_.toOnes()[toOne].targetEntity, link.rowId);
        if (!link.object)
            link.rowId = 0;
    }
    return link.object;
}

void StoredObject::setLinked(int toOne, StoredObject* target)
{
    Q_ASSERT(!target || !target->deleted_);
    StoredObject* current = linked(toOne);
    if (current == target)
        return;
    Link link{target ? target->rowId_ : 0, target, 0};
    const ToOneDescription& relation = entity_.toOnes()[toOne];
    if (!relation.inverse.isEmpty() && store_) {
        const int toMany = store_->model().entity(relation.targetEntity).toManyIndex(relation.inverse);
        if (current && current->lists_[size_t(toMany)])
            current->lists_[size_t(toMany)]->removeOne(this);
        if (target) {
            QList<StoredObject*>& members = store_->faultedList(*target, toMany);
            link.position = members.isEmpty() ? 1 : members.last()->links_[size_t(toOne)].position + 1;
            members.append(this);
        }
    }
    links_[size_t(toOne)] = link;
    markChanged();
}

QList<StoredObject*> StoredObject::list(int toMany) const
{
    if (!store_)
        return {};
    return store_->faultedList(*this, toMany);
}

bool StoredObject::refersTo(int toOne, const StoredObject& target) const
{
    const Link& link = links_[size_t(toOne)];
    return link.object ? link.object == &target : (link.rowId && link.rowId == target.rowId_);
}

void StoredObject::markChanged()
{
    if (store_)
        store_->markChanged(*this);
}

} // namespace corvana
