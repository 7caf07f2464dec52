#pragma once

#include "app/records/RecordDictionary.h"
#include "platform/store/StoredLink.h"

#include <QVariantMap>

namespace corvana {

class StressTest;

// What every event and result of a test shares: its test, its dictionary form in an exported
// test, and saving through the test. Record is the derived class, which lists its keys in
// dictionaryEntries() and makes new records with its start values in create().
template <typename Record>
class TestRecord : public StoredObject
{
public:
    explicit TestRecord(const EntityDescription& entity)
        : StoredObject(entity)
    {
    }

    // A new record from its export form, unsaved and without a test.
    static Record* importFromDictionary(const QVariantMap& dictionary)
    {
        return RecordDictionary::readInto(Record::create(), dictionary);
    }
    PlistDict exportToDictionary() { return RecordDictionary::write(static_cast<Record&>(*this)); }
    // Saves the whole store through the test's patient; false without a test or patient.
    bool save() { return saveThroughTest(*this); }

    StoredLink<StressTest> test{this, u"test"};
};

bool saveThroughTest(StoredObject& record);

} // namespace corvana
