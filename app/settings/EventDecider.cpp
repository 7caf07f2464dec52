#include "app/settings/EventDecider.h"

#include "ecgtools/util/Tolvane.h"

namespace corvana {

namespace {

constexpr float kMicrovoltsPerMillivolt = 1000.0f;

QString note(const char* condition, std::size_t lead)
{
    return QStringLiteral("%1, in %2").arg(QLatin1String(condition), Tolvane::leadName(int64_t(lead)));
}

} // namespace

unsigned EventDecider::isAvailableSTEvent(const LeadSTValues& current, const LeadSTValues& resting,
                                          const EventThresholds& t)
{
    // The note names the first lead, in lead order, that meets a condition; within a lead
    // the absolute test comes before the delta test. All comparisons are strict, in float.
    QString elevation;
    QString depression;
    for (std::size_t i = 0; i < kLeadFlagCount; ++i) {
        if (!t.enableLead[i])
            continue;
        const float c = current[i] / kMicrovoltsPerMillivolt;
        const float delta = c - resting[i] / kMicrovoltsPerMillivolt;
        if (elevation.isNull() && t.stElevationOn && c > t.stElevation)
            elevation = note("ST elevation", i);
        if (elevation.isNull() && t.deltaSTElevationOn && delta > t.deltaSTElevation)
            elevation = note("DeltaST elevation", i);
        if (depression.isNull() && t.stDepressionOn && c < -t.stDepression)
            depression = note("ST depression", i);
        if (depression.isNull() && t.deltaSTDepressionOn && delta < -t.deltaSTDepression)
            depression = note("DeltaST depression", i);
    }
    elevationSeconds_ = elevation.isNull() ? 0 : elevationSeconds_ + 1;
    depressionSeconds_ = depression.isNull() ? 0 : depressionSeconds_ + 1;
    elevationNote_ = elevation;
    depressionNote_ = depression;

    if (elevation.isNull() && depression.isNull()) {
        const bool ended = continuedSTEvent_;
        continuedSTEvent_ = false;
        return ended ? kSTEnded : kSTNone;
    }
    // Counting goes on past the duration, so a lasting condition is reported only once.
    const bool elevationDue = !elevation.isNull() && elevationSeconds_ == t.stDuration;
    const bool depressionDue = !depression.isNull() && depressionSeconds_ == t.stDuration;
    const unsigned result = elevationDue && depressionDue ? kSTBoth
                          : elevationDue                 ? kSTElevation
                          : depressionDue                ? kSTDepression
                                                         : kSTNone;
    if (result != kSTNone)
        continuedSTEvent_ = true;
    return result;
}

QString EventDecider::STEventReason(unsigned result) const
{
    switch (result) {
    case kSTElevation:
        return elevationNote_;
    case kSTDepression:
        return depressionNote_;
    case kSTBoth:
        return QStringLiteral("%1\n%2").arg(elevationNote_, depressionNote_);
    default:
        return QString();
    }
}

bool EventDecider::isAvailableSpO2Event(float spo2, const EventThresholds& t)
{
    if (!t.spo2On)
        return false;
    // Not a number compares false: it counts as back at the limit.
    if (!(spo2 < t.spo2Value / 100)) {
        spo2EventStillExist_ = false;
        spo2EventDuration_ = 0;
        return false;
    }
    spo2EventDuration_ += 1;
    if (spo2EventDuration_ < t.spo2Duration)
        return false;
    spo2EventDuration_ = 0;
    if (spo2EventStillExist_)
        return false;
    spo2EventStillExist_ = true;
    return true;
}

bool EventDecider::isAvailableBPEvent(float sys, float dia, const EventThresholds& t)
{
    return t.bpOn && (sys > float(t.bpSys) || dia > float(t.bpDia));
}

void EventDecider::reset()
{
    *this = EventDecider();
}

} // namespace corvana
