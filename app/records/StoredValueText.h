#pragma once

#include "app/records/ArchiveInfoValues.h"
#include "libs/stagora/ProtocolRules.h"

#include <QString>

#include <limits>

namespace corvana {

// A time or value read back from the store or a recording, as the pages print it. One that no
// test here can have had (no finite number, or outside its range) prints as "--": never the
// wrapped number an integer conversion makes of it, nor "inf". Stateless.
class StoredValueText
{
public:
    static inline const QString kOutOfRange = QStringLiteral("--");
    // The longest a test's clock runs: every stage and every pre-test level at its longest.
    static constexpr double kLongestSeconds =
        double(ProtocolRules::kMaxStageCount + 3) * ProtocolRules::kMaxStageSeconds;

    // Minutes and seconds of a time of the test, the seconds truncated, by a format taking two
    // longs; "--" for a time below 0 or beyond kLongestSeconds.
    static QString clock(double seconds, const char* format = "%02ld:%02ld");
    // The value with its decimals and unit when it lies from lowest to highest.
    static QString number(double value, double lowest, double highest, int decimals, const QString& unit = {});
    // A treadmill's speed or grade, an ergometer's power or pedal rate, as a device reports them.
    static QString treadmillValue(double value, int decimals, const QString& unit = {});
    static QString ergometerValue(double value, int decimals, const QString& unit = {});
    // A value bound by nothing tighter than being a finite number from 0, as METs.
    static QString nonNegative(double value, int decimals)
    {
        return number(value, 0.0, std::numeric_limits<float>::max(), decimals);
    }
    // A measured value that may lie either side of 0, as an ST level: never "-0.0".
    static QString signedNumber(double value, double limit, int decimals);
    // A counted heart rate with its unit; 0, none counted, prints "--" as well.
    static QString heartRate(double bpm, const QString& unit = {});
    // From lowest to highest; false for NaN too.
    static bool within(double value, double lowest, double highest) { return value >= lowest && value <= highest; }
    // A blood pressure in mmHg, a body weight and height as the store keeps them.
    static bool pressureWithin(double mmHg) { return within(mmHg, 0.0, ArchiveInfoValues::kMaxPressure); }
    static bool weightWithin(double kg) { return within(kg, 0.0, ArchiveInfoValues::kMaxWeightKg); }
    static bool heightWithin(double cm) { return within(cm, 0.0, ArchiveInfoValues::kMaxHeightCm); }
    // Whole years of age at a test: from a test on the day of birth to the oldest anyone lives.
    static bool ageWithin(int64_t years) { return years >= 0 && years <= ArchiveInfoValues::kOldestAge; }
    // A weight that neither counts as none (0 or below, for which the standard body stands) nor
    // lies in the store's range: no patient's, so nothing per kilogram is made of it.
    static bool impossibleWeight(double kg) { return !(kg <= ArchiveInfoValues::kMaxWeightKg); }
};

} // namespace corvana
