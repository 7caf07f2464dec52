#include "libs/orvale/TemplateAlignment.h"

#include <algorithm>
#include <cmath>

namespace corvana {

namespace {

float slopeAt(const std::vector<float>& row, int i)
{
    return row[static_cast<std::size_t>(i + 1)] - row[static_cast<std::size_t>(i - 1)];
}

// Normalised correlation of the slopes of rest over [from, to] and of rows over the same span
// moved by lag.
double slopeCorrelation(const LeadRows& rows, const LeadRows& rest, int from, int to, int lag)
{
    double cross = 0.0, restEnergy = 0.0, energy = 0.0;
    for (std::size_t lead = 0; lead < rows.size(); ++lead) {
        if (rows[lead].size() != rest[lead].size())
            continue;
        for (int i = from; i <= to; ++i) {
            const double r = slopeAt(rest[lead], i);
            const double c = slopeAt(rows[lead], i + lag);
            cross += r * c;
            restEnergy += r * r;
            energy += c * c;
        }
    }
    return restEnergy > 0.0 && energy > 0.0 ? cross / std::sqrt(restEnergy * energy) : -1.0;
}

} // namespace

int TemplateAlignment::lagOnto(const LeadRows& rows, const LeadRows& rest, const TemplateMarks& restMarks,
                               const TemplateFrame& frame)
{
    if (!restMarks.valid() || restMarks.j >= frame.length - 1)
        return 0;
    const int reach = frame.samples(kMaxLagSeconds);
    // The slopes read one sample either side, inside the rows.
    const int lowest = std::max(-reach, 1 - restMarks.z);
    const int highest = std::min(reach, frame.length - 2 - restMarks.j);
    int best = 0;
    double bestCorrelation = std::max(kMinCorrelation, slopeCorrelation(rows, rest, restMarks.z, restMarks.j, 0));
    for (int lag = lowest; lag <= highest; ++lag) {
        const double r = slopeCorrelation(rows, rest, restMarks.z, restMarks.j, lag);
        if (r > bestCorrelation) {
            bestCorrelation = r;
            best = lag;
        }
    }
    return best;
}

LeadRows TemplateAlignment::shifted(const LeadRows& rows, int lag)
{
    LeadRows out = rows;
    for (std::size_t lead = 0; lead < rows.size(); ++lead) {
        const int last = static_cast<int>(rows[lead].size()) - 1;
        for (int i = 0; i <= last; ++i)
            out[lead][static_cast<std::size_t>(i)] = rows[lead][static_cast<std::size_t>(std::clamp(i + lag, 0, last))];
    }
    return out;
}

} // namespace corvana
