#include "libs/quendra/LeadCriteria.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace corvana::quendra {

namespace {

constexpr std::pair<int, int> kContiguousPairs[] = {{II, III}, {II, aVF}, {III, aVF}, {I, aVL}, {I, V6},
                                                     {V5, V6},  {V1, V2},  {V2, V3},   {V3, V4}, {V4, V5}};

constexpr double kQDurationV2V3Ms = 20.0;
constexpr double kQDurationMs = 30.0;
constexpr double kQDepthUv = 100.0;
constexpr double kStElevationUv = 100.0;
constexpr double kStElevationV2V3MenUv = 200.0;
constexpr double kStElevationV2V3YoungMenUv = 250.0;
constexpr double kStElevationV2V3WomenUv = 150.0;
constexpr double kYoungMenYears = 40.0;
// An ST segment rising less than this over 80 ms counts as horizontal.
constexpr double kHorizontalRiseUv = 25.0;
constexpr double kTInversionUv = -100.0;
constexpr double kFlatTUv = 50.0;
constexpr double kDominantRUv = 300.0;

} // namespace

LeadCriteria::LeadSet LeadCriteria::contiguous(const LeadSet& leads)
{
    LeadSet out{};
    for (const auto& [a, b] : kContiguousPairs) {
        if (leads[a] && leads[b])
            out[a] = out[b] = true;
    }
    return out;
}

LeadCriteria::LeadSet LeadCriteria::where(const EcgFindings& f,
                                          const std::function<bool(int lead, const LeadMorphology&)>& test)
{
    LeadSet out{};
    for (int lead = 0; lead < kLeadCount; ++lead)
        out[lead] = test(lead, f.leads[lead]);
    return out;
}

int LeadCriteria::count(const LeadSet& leads, std::initializer_list<int> among)
{
    return static_cast<int>(std::count_if(among.begin(), among.end(), [&](int lead) { return leads[lead]; }));
}

bool LeadCriteria::any(const LeadSet& leads)
{
    return std::find(leads.begin(), leads.end(), true) != leads.end();
}

bool LeadCriteria::infarctionQ(int lead, const LeadMorphology& m)
{
    if (lead == aVR || m.qDepth < kQDepthUv)
        return false;
    if (m.qsComplex)
        return true;
    if (lead == V1)
        return false;
    if (lead == V2 || lead == V3)
        return m.qDurationMs > kQDurationV2V3Ms;
    return m.qDurationMs >= kQDurationMs;
}

bool LeadCriteria::stElevation(int lead, const LeadMorphology& m, const PatientInfo& patient)
{
    if (lead == aVR)
        return false;
    double threshold = kStElevationUv;
    if (lead == V2 || lead == V3) {
        if (patient.female)
            threshold = kStElevationV2V3WomenUv;
        else
            threshold = patient.ageYears < kYoungMenYears ? kStElevationV2V3YoungMenUv : kStElevationV2V3MenUv;
    }
    return m.stJ >= threshold;
}

bool LeadCriteria::stDepression(const LeadMorphology& m, double depthUv)
{
    return m.stJ <= -depthUv && m.st80 <= m.stJ + kHorizontalRiseUv;
}

bool LeadCriteria::dominantR(const LeadMorphology& m)
{
    return m.rHeight >= kDominantRUv && m.rHeight > m.sDepth;
}

bool LeadCriteria::tInversion(int lead, const LeadMorphology& m)
{
    return lead != aVR && lead != V1 && dominantR(m) && m.tAmplitude <= kTInversionUv;
}

bool LeadCriteria::flatT(int lead, const LeadMorphology& m)
{
    return lead != aVR && lead != V1 && dominantR(m) && std::abs(m.tAmplitude) < kFlatTUv;
}

} // namespace corvana::quendra
