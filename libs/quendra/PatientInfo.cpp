#include "libs/quendra/PatientInfo.h"

namespace corvana::quendra {

PatientInfo PatientInfo::from(int age, const std::string& unit, const std::string& gender, bool newBornMode)
{
    PatientInfo p;
    double perYear = 1.0;
    if (unit == "m")
        perYear = 12.0;
    else if (unit == "w")
        perYear = 52.0;
    else if (unit == "d")
        perYear = 365.0;
    p.ageYears = age / perYear;
    p.female = gender == "f" || gender == "F";
    p.newBorn = newBornMode;
    return p;
}

} // namespace corvana::quendra
