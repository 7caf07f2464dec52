#pragma once

#include "platform/store/StoredObject.h"

namespace corvana {

// An ordered to-many relation of a record, the other side of a StoredLink:
// StoredList<StressTestLevel> levels{this, u"levels"}; levels() lists them in the order added.
template <typename T>
class StoredList
{
public:
    StoredList(StoredObject* owner, QStringView name)
        : owner_(*owner)
        , index_(owner->toManyIndex(name))
    {
    }
    StoredList(const StoredList&) = delete;
    StoredList& operator=(const StoredList&) = delete;

    QList<T*> operator()() const
    {
        QList<T*> members;
        for (StoredObject* member : owner_.list(index_))
            members.append(static_cast<T*>(member));
        return members;
    }

private:
    StoredObject& owner_;
    int index_;
};

} // namespace corvana
