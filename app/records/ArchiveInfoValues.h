#pragma once

#include <QString>

#include <cstdint>
#include <QVariantMap>

namespace corvana {

// Whether every number and date of an archive's "info" is one the program writes there: a
// record received from elsewhere may hold anything, and the pages print what it holds. Stateless.
class ArchiveInfoValues
{
public:
    // The blood-pressure device answers with four digits, stored as they come; the manual entry
    // takes up to 299 mmHg.
    static constexpr double kMaxPressure = 9999.0;
    // Where the patient editor's weight and height lists end.
    static constexpr double kMaxWeightKg = 254.0;
    static constexpr double kMaxHeightCm = 250.0;
    // Older than anyone has been known to live.
    static constexpr int64_t kOldestAge = 122;

    // The first value of the record no test made here can have: no number where a number is
    // written, one outside its range or not whole where whole numbers are written (a lead, a
    // kind, a state), a date that is none. Names the record and the field and says what it may
    // be; empty when every value is one the program writes.
    static QString problemOf(const QVariantMap& info);
};

} // namespace corvana
