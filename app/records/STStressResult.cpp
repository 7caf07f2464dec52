#include "app/records/STStressResult.h"

#include "app/records/Patient.h"
#include "app/records/StoredValueText.h"
#include "app/records/StressTest.h"
#include "ecgtools/util/Tolvane.h"

#include <limits>

namespace corvana {

namespace {

constexpr qint64 kLeads = 12;
// ST levels are recorded in 16-bit µV; a change between two of them spans twice that.
constexpr double kMostLevelMv = 32.767;
constexpr double kMostDeltaMv = 2 * kMostLevelMv;
constexpr double kMostSlope = std::numeric_limits<float>::max();

// A stored value as printed at `scale` (10 for mm): "--" beyond what a recording gives.
QString valueText(float value, double limit, double scale, int decimals)
{
    return StoredValueText::signedNumber(double(value) * scale, limit * scale, decimals);
}

} // namespace

STStressResult* STStressResult::create()
{
    return Patient::createSTStressResult();
}

void STStressResult::resetForElevation(bool elevation)
{
    const float start = elevation ? -kSearchStart : kSearchStart;
    print = true;
    second = -1.0f;
    lead = 0;
    st = start;
    deltast = start;
    slope = start;
}

QString STStressResult::nameDescription() const
{
    const StressTest* owner = test();
    if (!owner)
        return QStringLiteral("Unknown");
    const std::pair<const STStressResult*, const char*> titles[] = {
        {owner->stResultMaximumSTElevation(), "Maximum ST elevation"},
        {owner->stResultMaximumSTDepression(), "Maximum ST depression"},
        {owner->stResultMaximumDeltaSTElevation(), "Maximum DeltaST elevation"},
        {owner->stResultMaximumDeltaSTDepression(), "Maximum DeltaST depression"},
        {owner->stResultUpSTSlope(), "Maximum ST upslop slope"},
        {owner->stResultDownSTSlope(), "Maximum ST downsloping slope"},
    };
    for (const auto& [held, title] : titles) {
        if (held == this)
            return QString::fromLatin1(title);
    }
    return QStringLiteral("Unknown");
}

QString STStressResult::leadName() const
{
    return Tolvane::leadName(lead());
}

bool STStressResult::found() const
{
    return lead() >= 0 && lead() < kLeads && second() >= 0.0f;
}

QString STStressResult::description_mV() const
{
    if (!found())
        return StoredValueText::kOutOfRange;
    return QStringLiteral("In %1, %2 mV, %3 mV/s.")
        .arg(leadName(), valueText(st(), kMostLevelMv, 1.0, 3), valueText(slope(), kMostSlope, 1.0, 3));
}

QString STStressResult::description_mm() const
{
    if (!found())
        return StoredValueText::kOutOfRange;
    return QStringLiteral("In %1, %2 mm, %3 mm/s.")
        .arg(leadName(), valueText(st(), kMostLevelMv, 10.0, 2), valueText(slope(), kMostSlope, 10.0, 2));
}

QString STStressResult::descriptionFull_mV() const
{
    if (!found())
        return StoredValueText::kOutOfRange;
    return QStringLiteral("In %1, %2 mV/s, ST = %3 mV, DeltaST = %4 mV.")
        .arg(leadName(), valueText(slope(), kMostSlope, 1.0, 3), valueText(st(), kMostLevelMv, 1.0, 3),
             valueText(deltast(), kMostDeltaMv, 1.0, 3));
}

QString STStressResult::descriptionFull_mm() const
{
    if (!found())
        return StoredValueText::kOutOfRange;
    return QStringLiteral("In %1, %2 mm/s, ST = %3 mm, DeltaST = %4 mm.")
        .arg(leadName(), valueText(slope(), kMostSlope, 10.0, 2), valueText(st(), kMostLevelMv, 10.0, 2),
             valueText(deltast(), kMostDeltaMv, 10.0, 2));
}

} // namespace corvana
