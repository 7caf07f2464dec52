#pragma once

#include "ecgtools/controls/NSItemObject.h"

#include <QLocale>
#include <QString>

#include <cstdint>

namespace corvana {

// Codes of the unit settings. Height and weight: 3 metric (cm, kg), 2 imperial (ft and in,
// lb), 0 the locale's own unit; any other code counts as the locale's. ST: 2 mm, 3 mV.
inline constexpr uint32_t kUnitLocale = 0;
inline constexpr uint32_t kUnitImperial = 2;
inline constexpr uint32_t kUnitMetric = 3;
inline constexpr uint32_t kSTUnitMm = 2;
inline constexpr uint32_t kSTUnitMv = 3;

// Texts and conversions of body height, body weight and ST levels for a unit code. Values
// are kept in kg, cm, mV and mV/s; 1 mm of ST is 0.1 mV. Heights and weights are shown as
// whole numbers. Thread-safe.
class UnitFormatter
{
public:
    UnitFormatter() = delete;

    static QString weightString(float kg, uint32_t unit, const QLocale& locale = QLocale());
    static QString heightString(float cm, uint32_t unit, const QLocale& locale = QLocale());
    // Pick lists: `inner` in kg or cm, `str` in the unit.
    static NSItemObjects weightItems(uint32_t unit, const QLocale& locale = QLocale());
    static NSItemObjects heightItems(uint32_t unit, const QLocale& locale = QLocale());

    static QString stUnitString(uint32_t stUnit);
    static QString stValueText(float mV, uint32_t stUnit);
    static float stValueFromInput(float typed, uint32_t stUnit);
    static QString stSlopeUnitString(uint32_t stUnit);
    static QString stSlopeValueText(float mVPerS, uint32_t stUnit);
    static float stSlopeFromInput(float typed, uint32_t stUnit);
    // "mm" for 2, "mV" for 3, "" for any other code.
    static QString stStringFor(uint32_t code);
    // "km/h" for 2, "m/h" for 3, "" for any other code.
    static QString speedStringFor(uint32_t code);
    // "W" for 2, "Unknow" for 3, "" for any other code.
    static QString powerStringFor(uint32_t code);
    // "mmHg" for 2, "kpa" for 3, "" for any other code.
    static QString bpStringFor(uint32_t code);

    static constexpr double kPoundsPerKg = 2.2046;
    static constexpr double kCmPerInch = 2.54;
    static constexpr int kInchesPerFoot = 12;
};

} // namespace corvana
