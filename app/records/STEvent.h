#pragma once

#include "app/records/TestRecord.h"
#include "platform/store/StoredValue.h"

namespace corvana {

// An automatic ST episode of a test: when it began, was reported and ended (0 while open),
// with the event decider's reason. Main thread.
class STEvent : public TestRecord<STEvent>
{
public:
    static inline const QString kEntity = QStringLiteral("STEvent");

    using TestRecord::TestRecord;
    static STEvent* create();

    template <typename Visit>
    void dictionaryEntries(Visit&& visit)
    {
        visit("start", startSecond);
        visit("at_second", atSecond);
        visit("stop", stopSecond);
        visit("note", note);
        visit("print", print);
    }

    StoredValue<float> startSecond{this, u"startSecond"};
    StoredValue<float> atSecond{this, u"atSecond"};
    StoredValue<float> stopSecond{this, u"stopSecond"};
    StoredValue<QString> note{this, u"note"};
    StoredValue<bool> print{this, u"print"};
};

} // namespace corvana
