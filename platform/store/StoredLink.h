#pragma once

#include "platform/store/StoredObject.h"

namespace corvana {

// A to-one relation of a record: StoredLink<StressTest> test{this, u"test"};
// test() is the record it points at or nullptr; test = other points it elsewhere and keeps
// the other side's ordered list in step.
template <typename T>
class StoredLink
{
public:
    StoredLink(StoredObject* owner, QStringView name)
        : owner_(*owner)
        , index_(owner->toOneIndex(name))
    {
    }
    StoredLink(const StoredLink&) = delete;

    T* operator()() const
    {
        StoredObject* target = owner_.linked(index_);
        Q_ASSERT(!target || dynamic_cast<T*>(target));
        return static_cast<T*>(target);
    }
    StoredLink& operator=(T* target)
    {
        owner_.setLinked(index_, target);
        return *this;
    }
    StoredLink& operator=(const StoredLink& other) { return *this = other(); }

private:
    StoredObject& owner_;
    int index_;
};

} // namespace corvana
