#include "app/resting/MedianBeatScale.h"

#include "app/records/StaticAnalisysResult.h"
#include "app/records/StaticAnalisysResultLead.h"

namespace corvana {

QPainterPath MedianBeatScale::trace(const QList<int>& samples, double x0, double middle) const
{
    QPainterPath path;
    for (int k = 0; k < samples.size(); ++k) {
        const QPointF point(x(x0, k), y(middle, samples[k]));
        if (k == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return path;
}

StaticAnalisysResultLead* restingLeadEntry(const StaticAnalisysResult* result, int lead)
{
    if (!result || lead < 0 || lead > StaticAnalisysResult::kAllLeads)
        return nullptr;
    if (lead == StaticAnalisysResult::kAllLeads)
        return result->all();
    return result->allLeadAnalisysResults().value(lead);
}

} // namespace corvana
