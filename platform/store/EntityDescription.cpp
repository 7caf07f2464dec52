#include "platform/store/EntityDescription.h"

#include <utility>

namespace corvana {

namespace {

template <typename Member>
int indexByName(const QList<Member>& members, QStringView name)
{
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (members[i].name == name)
            return int(i);
    }
    return -1;
}

} // namespace

EntityDescription::EntityDescription(QString name, QList<AttributeDescription> attributes,
                                     QList<ToOneDescription> toOnes)
    : name_(std::move(name))
    , attributes_(std::move(attributes))
    , toOnes_(std::move(toOnes))
{
}

int EntityDescription::attributeIndex(QStringView name) const
{
    return indexByName(attributes_, name);
}

int EntityDescription::toOneIndex(QStringView name) const
{
    return indexByName(toOnes_, name);
}

int EntityDescription::toManyIndex(QStringView name) const
{
    return indexByName(toManys_, name);
}

} // namespace corvana
