#include "app/records/STStressResult.h"

#include "app/records/Patient.h"
#include "app/records/StressTest.h"
#include "ecgtools/util/DecimalText.h"
#include "ecgtools/util/Tolvane.h"

namespace corvana {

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

QString STStressResult::description_mV() const
{
    return QStringLiteral("In %1, %2 mV, %3 mV/s.").arg(leadName(), DecimalText::of(st(), 3),
                                                       DecimalText::of(slope(), 3));
}

QString STStressResult::description_mm() const
{
    return QStringLiteral("In %1, %2 mm, %3 mm/s.").arg(leadName(), DecimalText::of(st() * 10.0f, 2),
                                                       DecimalText::of(slope() * 10.0f, 2));
}

QString STStressResult::descriptionFull_mV() const
{
    return QStringLiteral("In %1, %2 mV/s, ST = %3 mV, DeltaST = %4 mV.")
        .arg(leadName(), DecimalText::of(slope(), 3), DecimalText::of(st(), 3),
             DecimalText::of(deltast(), 3));
}

QString STStressResult::descriptionFull_mm() const
{
    return QStringLiteral("In %1, %2 mm/s, ST = %3 mm, DeltaST = %4 mm.")
        .arg(leadName(), DecimalText::of(slope() * 10.0f, 2), DecimalText::of(st() * 10.0f, 2),
             DecimalText::of(deltast() * 10.0f, 2));
}

} // namespace corvana
