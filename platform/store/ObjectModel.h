#pragma once

#include "platform/store/EntityDescription.h"

#include <QList>

namespace corvana {

// The entities of one store with their relations resolved: each to-one knows its target's
// index, and each target lists the ordered to-manys that point at it.
class ObjectModel
{
public:
    explicit ObjectModel(QList<EntityDescription> entities);

    const QList<EntityDescription>& entities() const { return entities_; }
    const EntityDescription& entity(int index) const { return entities_[index]; }
    // The entity of that name, or nullptr.
    const EntityDescription* entity(QStringView name) const;

private:
    QList<EntityDescription> entities_;
};

} // namespace corvana
