#pragma once

#include <string>

namespace corvana::quendra {

// What the interpretation limits depend on.
struct PatientInfo
{
    double ageYears = 0.0;
    bool female = false;
    bool newBorn = false;

    // Adult voltage and axis limits hold from this age on.
    static constexpr double kAdultYears = 16.0;
    bool adult() const { return !newBorn && ageYears >= kAdultYears; }

    // age in unit "y", "m", "w" or "d"; an unknown unit counts as years.
    static PatientInfo from(int age, const std::string& unit, const std::string& gender, bool newBornMode);
};

} // namespace corvana::quendra
