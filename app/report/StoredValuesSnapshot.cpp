/*
 * Copies records' attribute values by index and later writes back those that differ; restore
 * leaves the copy in place, so it can run again until the next take replaces it.
 */
#include "app/report/StoredValuesSnapshot.h"

#include "platform/store/EntityDescription.h"
#include "platform/store/StoredObject.h"

namespace corvana {

void StoredValuesSnapshot::take(const QList<StoredObject*>& objects)
{
    taken_.clear();
    for (StoredObject* object : objects) {
        if (!object)
            continue;
        Values values{object, {}};
        for (int i = 0; i < object->entity().attributes().size(); ++i)
            values.values.append(object->value(i));
        taken_.append(values);
    }
}

void StoredValuesSnapshot::restore() const
{
    for (const Values& taken : taken_) {
        // Asked through the kept pointer, so the object must still exist in memory even when its
        // record is deleted.
        if (taken.object->isDeleted())
            continue;
        for (int i = 0; i < taken.values.size(); ++i)
            if (taken.object->value(i) != taken.values[i])
                taken.object->setValue(i, taken.values[i]);
    }
}

} // namespace corvana
