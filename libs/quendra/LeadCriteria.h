#pragma once

#include "libs/quendra/AnalysisTypes.h"
#include "libs/quendra/EcgFindings.h"

#include <array>
#include <functional>

namespace corvana::quendra {

// Lead-by-lead criteria that several statements share, from the Fourth Universal Definition
// of Myocardial Infarction (Thygesen et al., 2018) and the AHA/ACCF/HRS recommendations for
// the standardization and interpretation of the ECG (2009).
class LeadCriteria
{
public:
    using LeadSet = std::array<bool, kLeadCount>;

    // The leads of a set that have a contiguous neighbour in the set: neighbours within the
    // inferior leads (II, III, aVF), the lateral leads (I, aVL, V5, V6) and along V1 to V6.
    static LeadSet contiguous(const LeadSet& leads);
    static LeadSet where(const EcgFindings& f, const std::function<bool(int lead, const LeadMorphology&)>& test);
    static int count(const LeadSet& leads, std::initializer_list<int> among);
    static bool any(const LeadSet& leads);

    // A Q wave of a past infarction: in V2-V3 any Q of 20 ms or a QS complex; elsewhere a Q of
    // 30 ms and 0.1 mV or a QS complex. V1 and aVR never alone (a QS there is normal).
    static bool infarctionQ(int lead, const LeadMorphology& m);
    // J-point elevation of an acute injury: 0.1 mV, in V2-V3 0.2 mV for men of 40 or more,
    // 0.25 mV for younger men and 0.15 mV for women.
    static bool stElevation(int lead, const LeadMorphology& m, const PatientInfo& patient);
    // Horizontal or down-sloping ST depression of at least `depthUv` at the J point.
    static bool stDepression(const LeadMorphology& m, double depthUv);
    // A T wave inverted by at least 0.1 mV in a lead with a dominant R wave.
    static bool tInversion(int lead, const LeadMorphology& m);
    // A flat T wave in a lead with a dominant R: under a tenth of R and under 0.1 mV.
    static bool flatT(int lead, const LeadMorphology& m);
    static bool dominantR(const LeadMorphology& m);
};

} // namespace corvana::quendra
