#include "platform/plist/PlistDict.h"

namespace corvana {

namespace {

QVariant withMaps(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<PlistDict>())
        return value.value<PlistDict>().toMap();
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList list = value.toList();
        for (QVariant& element : list)
            element = withMaps(element);
        return list;
    }
    return value;
}

} // namespace

PlistDict::PlistDict(std::initializer_list<Item> items)
{
    for (const Item& item : items)
        insert(item.first, item.second);
}

QStringList PlistDict::keys() const
{
    QStringList result;
    result.reserve(items_.size());
    for (const Item& item : items_)
        result.append(item.first);
    return result;
}

bool PlistDict::contains(const QString& key) const
{
    return indexOf(key) >= 0;
}

QVariant PlistDict::value(const QString& key, const QVariant& fallback) const
{
    const qsizetype i = indexOf(key);
    return i >= 0 ? items_[i].second : fallback;
}

void PlistDict::insert(const QString& key, const QVariant& value)
{
    const qsizetype i = indexOf(key);
    if (i >= 0)
        items_[i].second = value;
    else
        items_.append({key, value});
}

bool PlistDict::remove(const QString& key)
{
    const qsizetype i = indexOf(key);
    if (i < 0)
        return false;
    items_.removeAt(i);
    return true;
}

QVariantMap PlistDict::toMap() const
{
    QVariantMap map;
    for (const Item& item : items_)
        map.insert(item.first, withMaps(item.second));
    return map;
}

qsizetype PlistDict::indexOf(const QString& key) const
{
    for (qsizetype i = 0; i < items_.size(); ++i) {
        if (items_[i].first == key)
            return i;
    }
    return -1;
}

} // namespace corvana
