#pragma once

#include "app/records/TestRecord.h"
#include "platform/store/StoredValue.h"

namespace corvana {

// A mark the clinician set during a test, with its symptom and note. A mark its dialog never
// confirmed (manualSaved NO) is removed when the dialog closes. Main thread.
class ManualEvent : public TestRecord<ManualEvent>
{
public:
    static inline const QString kEntity = QStringLiteral("ManualEvent");

    using TestRecord::TestRecord;
    static ManualEvent* create();
    // An imported mark counts as confirmed.
    static ManualEvent* importFromDictionary(const QVariantMap& dictionary);

    template <typename Visit>
    void dictionaryEntries(Visit&& visit)
    {
        visit("time", second);
        visit("sympton", symptom);
        visit("print", print);
        visit("note", note);
    }

    StoredValue<float> second{this, u"second"};
    StoredValue<QString> symptom{this, u"symptom"};
    StoredValue<bool> print{this, u"print"};
    StoredValue<QString> note{this, u"note"};
    StoredValue<bool> manualSaved{this, u"manualSaved"};
};

} // namespace corvana
