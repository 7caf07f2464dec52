#include "app/records/ManualEvent.h"

#include "app/records/Patient.h"

namespace corvana {

ManualEvent* ManualEvent::create()
{
    return Patient::createManualEvent();
}

ManualEvent* ManualEvent::importFromDictionary(const QVariantMap& dictionary)
{
    ManualEvent* event = TestRecord::importFromDictionary(dictionary);
    event->manualSaved = true;
    return event;
}

} // namespace corvana
