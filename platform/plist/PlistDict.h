#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <utility>

namespace corvana {

// A property-list dictionary that keeps its keys in the order they were written.
// QVariantMap sorts its keys; files that people read or compare by eye (settings,
// protocols) keep their layout when read into and written from this type instead.
class PlistDict
{
public:
    using Item = std::pair<QString, QVariant>;

    PlistDict() = default;
    PlistDict(std::initializer_list<Item> items);

    const QList<Item>& items() const { return items_; }
    qsizetype size() const { return items_.size(); }
    bool isEmpty() const { return items_.isEmpty(); }
    QStringList keys() const;

    bool contains(const QString& key) const;
    QVariant value(const QString& key, const QVariant& fallback = {}) const;

    // Replaces the value of an existing key in place, or appends a new key at the end.
    void insert(const QString& key, const QVariant& value);
    bool remove(const QString& key);

    // The same contents with nested ordered dictionaries turned into QVariantMap.
    QVariantMap toMap() const;

    friend bool operator==(const PlistDict&, const PlistDict&) = default;

private:
    qsizetype indexOf(const QString& key) const;

    QList<Item> items_;
};

} // namespace corvana

Q_DECLARE_METATYPE(corvana::PlistDict)
