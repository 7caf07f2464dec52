#include "app/records/STStressResult.h"

#include "app/records/Patient.h"
#include "app/records/StressTest.h"
#include "ecgtools/util/Tolvane.h"

namespace corvana {

namespace {

constexpr float kSearchStart = 10000.0f;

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

QByteArray STStressResult::leadName() const
{
    return Tolvane::leadName(lead()).toUtf8();
}

QString STStressResult::description_mV() const
{
    return QString::asprintf("In %s, %.3f mV, %.3f mV/s.", leadName().constData(), double(st()), double(slope()));
}

QString STStressResult::description_mm() const
{
    return QString::asprintf("In %s, %.2f mm, %.2f mm/s.", leadName().constData(), double(st() * 10.0f),
                             double(slope() * 10.0f));
}

QString STStressResult::descriptionFull_mV() const
{
    return QString::asprintf("In %s, %.3f mV/s, ST = %.3f mV, DeltaST = %.3f mV.", leadName().constData(),
                             double(slope()), double(st()), double(deltast()));
}

QString STStressResult::descriptionFull_mm() const
{
    return QString::asprintf("In %s, %.2f mm/s, ST = %.2f mm, DeltaST = %.2f mm.", leadName().constData(),
                             double(slope() * 10.0f), double(st() * 10.0f), double(deltast() * 10.0f));
}

} // namespace corvana
