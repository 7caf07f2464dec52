#pragma once

#include <QList>
#include <QVariant>

namespace corvana {

class StoredObject;

// The attribute values of a few records at one moment, to put back what was changed in memory
// but never confirmed (the report's summary edits on Cancel). Main thread.
class StoredValuesSnapshot
{
public:
    void take(const QList<StoredObject*>& objects);
    // Puts back every value that differs; records deleted since are left alone.
    void restore() const;

private:
    struct Values
    {
        StoredObject* object;
        QList<QVariant> values;
    };
    QList<Values> taken_;
};

} // namespace corvana
