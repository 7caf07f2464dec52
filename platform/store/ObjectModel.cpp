#include "platform/store/ObjectModel.h"

#include <utility>

namespace corvana {

ObjectModel::ObjectModel(QList<EntityDescription> entities)
    : entities_(std::move(entities))
{
    for (qsizetype e = 0; e < entities_.size(); ++e)
        entities_[e].index_ = int(e);
    for (EntityDescription& source : entities_) {
        for (qsizetype r = 0; r < source.toOnes_.size(); ++r) {
            ToOneDescription& relation = source.toOnes_[r];
            const EntityDescription* target = entity(relation.target);
            Q_ASSERT_X(target, "ObjectModel", qPrintable(relation.target));
            relation.targetEntity = target->index();
            if (!relation.inverse.isEmpty())
                entities_[target->index()].toManys_.append({relation.inverse, source.index(), int(r)});
        }
    }
}

const EntityDescription* ObjectModel::entity(QStringView name) const
{
    for (const EntityDescription& e : entities_) {
        if (e.name() == name)
            return &e;
    }
    return nullptr;
}

} // namespace corvana
