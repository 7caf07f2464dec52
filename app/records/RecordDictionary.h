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
// A calendar day (a birthday) travels as its writer's local midnight, which the program has
// always written and other installations read in their own zone; see dayOf().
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

    // The writer's zone is not in the archive. A local midnight from UTC-10:59 to UTC+13 lies
    // from 13 hours before to 11 hours after the day's UTC midnight, so 13 hours on it falls in
    // the same UTC day wherever the reader is.
    static constexpr qint64 kEasternmostWriterSeconds = 13 * 3600;

    // The calendar day a dictionary's date stands for; invalid without one.
    static QDate dayOf(const QVariant& found)
    {
        return found.toDateTime().toUTC().addSecs(kEasternmostWriterSeconds).date();
    }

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
