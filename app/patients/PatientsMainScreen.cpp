/*
 * Keeps one process-wide pointer to the registered main screen and answers the static questions
 * through it, falling back to home and no test while the pointer is null.
 */
#include "app/patients/PatientsMainScreen.h"

#include "app/records/Patient.h"
#include "app/records/StressTest.h"


namespace corvana {

namespace {

PatientsMainScreen*& slot()
{
    static PatientsMainScreen* mainScreen = nullptr;
    return mainScreen;
}

} // namespace

PatientsMainScreen::~PatientsMainScreen()
{
    // Clears the slot just for the registered screen, so destroying an older one after a newer has
    // registered leaves the newer in place.
    if (slot() == this)
        slot() = nullptr;
}

PatientsMainScreen* PatientsMainScreen::shared()
{
    return slot();
}

void PatientsMainScreen::setShared(PatientsMainScreen* mainScreen)
{
    slot() = mainScreen;
}

int64_t PatientsMainScreen::state()
{
    return slot() ? slot()->currentState() : kHome;
}

bool PatientsMainScreen::isInUse(const StressTest* test)
{
    return test && slot() && slot()->currentTest() == test;
}

bool PatientsMainScreen::isInUse(const Patient* patient)
{
    const StressTest* current = slot() ? slot()->currentTest() : nullptr;
    return patient && current && current->patient() == patient;
}

} // namespace corvana
