#pragma once

#include "platform/plist/PlistDict.h"
#include "platform/store/StoredValue.h"

#include <QDate>
#include <QDateTime>
#include <QVariantMap>

#include <type_traits>

namespace corvana {

// How a record's attributes travel in the property-list dictionaries of an exported test.
// An attribute without a value writes no key. Reading, a missing key gives 0 for a float and
// NO for a Boolean; any other attribute takes what the dictionary holds, or no value.
// A calendar day (a birthday) travels as its local midnight.
//
// A record class lists its keys once, in the order they are written:
//   template <typename Visit> void dictionaryEntries(Visit&& visit) { visit("start", startSecond); ... }
class RecordDictionary
{
public:
    template <typename Record>
    static PlistDict write(Record& record)
    {
        PlistDict dictionary;
        record.dictionaryEntries([&dictionary](const char* key, const auto& value) {
            put(dictionary, QString::fromLatin1(key), value);
        });
        return dictionary;
    }

    template <typename Record>
    static void read(Record& record, const QVariantMap& dictionary)
    {
        record.dictionaryEntries([&dictionary](const char* key, auto& value) {
            take(dictionary, QString::fromLatin1(key), value);
        });
    }

    // A new record filled from the dictionary: RecordDictionary::readInto(Patient::createSTEvent(), d).
    template <typename Record>
    static Record* readInto(Record* record, const QVariantMap& dictionary)
    {
        read(*record, dictionary);
        return record;
    }

    template <typename T>
    static void put(PlistDict& dictionary, const QString& key, const StoredValue<T>& value)
    {
        if (!value.isSet())
            return;
        if constexpr (std::is_same_v<T, float>)
            dictionary.insert(key, double(value()));
        else if constexpr (std::is_same_v<T, QDate>)
            dictionary.insert(key, value().startOfDay());
        else
            dictionary.insert(key, value.variant());
    }

    // The calendar day a dictionary's date stands for; invalid without one.
    static QDate dayOf(const QVariant& found) { return found.toDateTime().toLocalTime().date(); }

    template <typename T>
    static void take(const QVariantMap& dictionary, const QString& key, StoredValue<T>& value)
    {
        const QVariant found = dictionary.value(key);
        if constexpr (std::is_same_v<T, float>)
            value = found.toFloat();
        else if constexpr (std::is_same_v<T, bool>)
            value = found.toBool();
        else if (!found.isValid())
            value.clear();
        else if constexpr (std::is_same_v<T, QDate>)
            value = dayOf(found);
        else
            value = found.value<T>();
    }
};

} // namespace corvana
