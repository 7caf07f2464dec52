/*
 * Turns heights, weights and ST levels kept in cm, kg and mV into display text for a unit code,
 * and typed ST values back into mV. Height and weight share one metric-or-imperial decision and
 * one whole-number formatter, and the pick lists build their entries through the same text
 * methods, so a list entry reads exactly like a single value. ST levels and slopes share one pair
 * of conversions. Nothing here keeps state.
 */
#include "app/settings/UnitFormatter.h"

#include "ecgtools/util/DecimalText.h"

#include <cmath>
#include <functional>

namespace corvana {

namespace {

// Both ends are included: 5 to 254 kg gives 250 entries.
constexpr int kKgListFirst = 5;
constexpr int kKgListLast = 254;
constexpr double kLbListFirstKg = 4.536; // 10 lb
constexpr double kLbListStepKg = 0.4536; // 1 lb
// This end is exclusive: 440 lb (199.58 kg) is the last entry, since 441 lb would be 200.04 kg.
constexpr double kLbListEndKg = 200;
constexpr int kCmListFirst = 44;
constexpr int kCmListLast = 249;
// About 17 in, so the list opens at "1 ft 5 in"; the step below is a tenth of a foot.
constexpr double kFtListFirstCm = 43.238;
constexpr double kFtListStepCm = 3.048;
constexpr double kFtListEndCm = 250;
constexpr float kMmPerMv = 10.0f;

bool imperial(uint32_t unit, const QLocale& locale)
{
    if (unit == kUnitImperial)
        return true;
    if (unit == kUnitMetric)
        return false;
    // Reached for 0 and for unknown codes alike; the UK and US systems both count as imperial.
    return locale.measurementSystem() != QLocale::MetricSystem;
}

QString whole(double value, const char* symbol, const QLocale& locale)
{
    // Halves round away from zero, so 72.5 becomes 73.
    return QStringLiteral("%1 %2").arg(locale.toString(std::lround(value)), QString::fromLatin1(symbol));
}

// Values from `first` by `step` while below `end`, each sum taken in double precision and
// kept as a float.
NSItemObjects steppedItems(double first, double step, double end, const std::function<QString(float)>& text)
{
    NSItemObjects items;
    for (float value = static_cast<float>(first); value < end; value = static_cast<float>(value + step))
        items.append(NSItemObject(text(value), value));
    return items;
}

NSItemObjects wholeItems(int first, int last, const std::function<QString(float)>& text)
{
    NSItemObjects items;
    for (int value = first; value <= last; ++value)
        items.append(NSItemObject(text(static_cast<float>(value)), static_cast<float>(value)));
    return items;
}

QString stText(float mV, uint32_t stUnit)
{
    // 0.15 mV becomes 1.5 here; a code other than 2 is treated as mV.
    if (stUnit == kSTUnitMm)
        return DecimalText::of(mV * kMmPerMv, 2);
    return DecimalText::of(mV, 3);
}

float stFromInput(float typed, uint32_t stUnit)
{
    // The inverse of stText(): 1.5 typed in mm gives 0.15 mV.
    return stUnit == kSTUnitMm ? typed / kMmPerMv : typed;
}

// The name of a code of the ST, speed, power or blood-pressure unit, which know only 2 and 3.
QString unitName(uint32_t code, const char* nameOf2, const char* nameOf3)
{
    if (code == 2)
        return QString::fromLatin1(nameOf2);
    if (code == 3)
        return QString::fromLatin1(nameOf3);
    return QString();
}

} // namespace

QString UnitFormatter::weightString(float kg, uint32_t unit, const QLocale& locale)
{
    // 70 kg gives 154.32 and so "154 lb".
    if (imperial(unit, locale))
        return whole(static_cast<float>(kg * kPoundsPerKg), "lb", locale);
    return whole(kg, "kg", locale);
}

QString UnitFormatter::heightString(float cm, uint32_t unit, const QLocale& locale)
{
    if (!imperial(unit, locale))
        return whole(cm, "cm", locale);
    // Rounding the whole height first keeps the inches at 0..11 (never "5 ft 12 in").
    const long inches = std::lround(cm / kCmPerInch);
    // 180 cm is 70.87 in, rounded to 71, which splits into 5 ft 11 in.
    return QStringLiteral("%1 %2").arg(whole(double(inches / kInchesPerFoot), "ft", locale),
                                       whole(double(inches % kInchesPerFoot), "in", locale));
}

NSItemObjects UnitFormatter::weightItems(uint32_t unit, const QLocale& locale)
{
    // Capturing the locale by reference works because the list is built before this call returns.
    const auto text = [unit, &locale](float kg) { return weightString(kg, unit, locale); };
    if (unit == kUnitMetric)
        return wholeItems(kKgListFirst, kKgListLast, text);
    return steppedItems(kLbListFirstKg, kLbListStepKg, kLbListEndKg, text);
}

NSItemObjects UnitFormatter::heightItems(uint32_t unit, const QLocale& locale)
{
    const auto text = [unit, &locale](float cm) { return heightString(cm, unit, locale); };
    if (unit == kUnitMetric)
        return wholeItems(kCmListFirst, kCmListLast, text);
    return steppedItems(kFtListFirstCm, kFtListStepCm, kFtListEndCm, text);
}

QString UnitFormatter::stUnitString(uint32_t stUnit)
{
    // Unlike stStringFor(), this answers "mV" for an unknown code, in step with stText().
    return stUnit == kSTUnitMm ? QStringLiteral("mm") : QStringLiteral("mV");
}

QString UnitFormatter::stValueText(float mV, uint32_t stUnit)
{
    return stText(mV, stUnit);
}

float UnitFormatter::stValueFromInput(float typed, uint32_t stUnit)
{
    return stFromInput(typed, stUnit);
}

QString UnitFormatter::stSlopeUnitString(uint32_t stUnit)
{
    return stUnitString(stUnit) + QStringLiteral("/s");
}

QString UnitFormatter::stSlopeValueText(float mVPerS, uint32_t stUnit)
{
    // A slope converts like a level, because the seconds are the same in both units.
    return stText(mVPerS, stUnit);
}

float UnitFormatter::stSlopeFromInput(float typed, uint32_t stUnit)
{
    return stFromInput(typed, stUnit);
}

QString UnitFormatter::stStringFor(uint32_t code)
{
    return unitName(code, "mm", "mV");
}

QString UnitFormatter::speedStringFor(uint32_t code)
{
    return unitName(code, "km/h", "m/h");
}

QString UnitFormatter::powerStringFor(uint32_t code)
{
    return unitName(code, "W", "Unknow");
}

QString UnitFormatter::bpStringFor(uint32_t code)
{
    return unitName(code, "mmHg", "kpa");
}

} // namespace corvana
