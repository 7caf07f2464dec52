#include "app/records/STEvent.h"

#include "app/records/Patient.h"

namespace corvana {

STEvent* STEvent::create()
{
    return Patient::createSTEvent();
}

} // namespace corvana
