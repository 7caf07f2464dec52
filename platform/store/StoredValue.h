#pragma once

#include "platform/store/StoredObject.h"

namespace corvana {

// One stored attribute of a record, read by calling it and written by assigning to it,
// as a record class declares it: StoredValue<float> weight{this, u"weight"};
// Types: QString, qint64, float, bool, QDate, QDateTime, QByteArray, as the model says.
template <typename T>
class StoredValue
{
public:
    StoredValue(StoredObject* owner, QStringView name)
        : owner_(*owner)
        , index_(owner->attributeIndex(name))
    {
    }
    StoredValue(const StoredValue&) = delete;

    T operator()() const { return owner_.value(index_).template value<T>(); }
    // Whether the record holds a value at all; one without reads as 0, NO or no text.
    bool isSet() const { return owner_.value(index_).isValid(); }
    QVariant variant() const { return owner_.value(index_); }

    StoredValue& operator=(const T& value)
    {
        owner_.setValue(index_, QVariant::fromValue(value));
        return *this;
    }
    // Copies the other record's value, never the binding to it.
    StoredValue& operator=(const StoredValue& other) { return *this = other(); }
    void clear() { owner_.setValue(index_, QVariant()); }

private:
    StoredObject& owner_;
    int index_;
};

} // namespace corvana
