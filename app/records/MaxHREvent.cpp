#include "app/records/MaxHREvent.h"

#include "app/records/Patient.h"

namespace corvana {

MaxHREvent* MaxHREvent::create()
{
    return Patient::createMaxHREvent();
}

} // namespace corvana
