// The conduction reading of the resting analysis: bundle branch blocks and conduction delays
// from the wave shapes of V1, V2, I, aVL, V5 and V6 and the QRS widths, one case per criterion.
#include "libs/quendra/EcgPatterns.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvana {
namespace {

using quendra::EcgFindings;
using quendra::EcgPatterns;
using quendra::LeadMorphology;
using Conduction = EcgPatterns::Conduction;
using enum quendra::Lead;

LeadMorphology upright(double rUv, double rPeakTimeMs, double tUv)
{
    LeadMorphology m;
    m.firstRHeight = m.rHeight = rUv;
    m.rPeakTimeMs = rPeakTimeMs;
    m.sDepth = 0.15 * rUv;
    m.sDurationMs = 20.0;
    m.tAmplitude = tUv;
    return m;
}

LeadMorphology rS(double rUv, double sUv)
{
    LeadMorphology m;
    m.firstRHeight = m.rHeight = rUv;
    m.rPeakTimeMs = 20.0;
    m.sDepth = sUv;
    m.sDurationMs = 40.0;
    m.tAmplitude = 100.0;
    return m;
}

// A normal adult QRS: septal q and upright T laterally, rS over V1-V2.
EcgFindings shapesOfNormal(double qrsMs)
{
    EcgFindings f;
    f.intervals.qrs = qrsMs;
    for (LeadMorphology& m : f.leads)
        m = upright(800.0, 40.0, 200.0);
    f.leads[V1] = rS(200.0, 800.0);
    f.leads[V2] = rS(400.0, 1000.0);
    f.leads[aVR] = rS(100.0, 700.0);
    for (int lead : {I, aVL, V5, V6})
        f.leads[lead].qDepth = 60.0;
    return f;
}

// Every lead about as wide as the whole complex.
EcgFindings everyLeadWide(EcgFindings f)
{
    for (LeadMorphology& m : f.leads)
        m.qrsDurationMs = *f.intervals.qrs - 5.0;
    return f;
}

EcgFindings normal(double qrsMs)
{
    return everyLeadWide(shapesOfNormal(qrsMs));
}

void narrowLimbLeads(EcgFindings& f)
{
    for (int lead : {I, II, III, aVR, aVL, aVF})
        f.leads[lead].qrsDurationMs = 100.0;
}

// Left bundle branch block: QS in V1, broad upright R without q in I, aVL, V5 and V6 with
// late peaks and T waves turned against them.
EcgFindings leftBlock(double qrsMs)
{
    EcgFindings f = shapesOfNormal(qrsMs);
    f.leads[V1] = LeadMorphology{};
    f.leads[V1].qDepth = 900.0;
    f.leads[V1].qsComplex = true;
    for (int lead : {I, aVL, V5, V6})
        f.leads[lead] = upright(900.0, 85.0, -250.0);
    return everyLeadWide(f);
}

// Right bundle branch block: rsR' in V1 and a wide S in I and V6.
EcgFindings rightBlock(double qrsMs)
{
    EcgFindings f = shapesOfNormal(qrsMs);
    f.leads[V1] = rS(150.0, 400.0);
    f.leads[V1].rHeight = f.leads[V1].rPrimeHeight = 600.0;
    f.leads[V1].rPeakTimeMs = qrsMs - 30.0;
    f.leads[I].sDurationMs = f.leads[V6].sDurationMs = 50.0;
    return everyLeadWide(f);
}

struct ConductionCase
{
    const char* name;
    std::function<EcgFindings()> findings;
    Conduction expected;
};

void PrintTo(const ConductionCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConductionReading : public ::testing::TestWithParam<ConductionCase>
{
};

TEST_P(ConductionReading, FollowsThePublishedCriteria)
{
    EXPECT_EQ(static_cast<int>(EcgPatterns::conduction(GetParam().findings())), static_cast<int>(GetParam().expected))
        << "conduction as Normal, IncompleteRbbb, IncompleteLbbb, Rbbb, Lbbb, Ivcd = 0..5";
}

INSTANTIATE_TEST_SUITE_P(
    EcgPatterns, ConductionReading,
    ::testing::Values(
        ConductionCase{"narrow normal", [] { return normal(95.0); }, Conduction::Normal},
        // 110-119 ms without a block's shape is within the spread of normal hearts.
        ConductionCase{"normal of 115 ms", [] { return normal(115.0); }, Conduction::Normal},
        ConductionCase{"wide in most limb leads without a block shape", [] { return normal(140.0); }, Conduction::Ivcd},
        ConductionCase{"wide overall but narrow in most limb leads",
                       [] {
                           EcgFindings f = normal(125.0);
                           narrowLimbLeads(f);
                           return f;
                       },
                       Conduction::Normal},
        ConductionCase{"left bundle branch block", [] { return leftBlock(160.0); }, Conduction::Lbbb},
        ConductionCase{"left block whose V1 ends in a small r",
                       [] {
                           EcgFindings f = leftBlock(160.0);
                           f.leads[V1].qsComplex = false;
                           f.leads[V1].firstRHeight = f.leads[V1].rHeight = 80.0;
                           return f;
                       },
                       Conduction::Lbbb},
        ConductionCase{"left block with RS in V5-V6, late R in I and aVL",
                       [] {
                           EcgFindings f = leftBlock(160.0);
                           f.leads[V5].rPeakTimeMs = f.leads[V6].rPeakTimeMs = 55.0;
                           f.leads[V5].sDepth = f.leads[V6].sDepth = 500.0;
                           return f;
                       },
                       Conduction::Lbbb},
        ConductionCase{"septal q in I is no left block",
                       [] {
                           EcgFindings f = leftBlock(160.0);
                           f.leads[I].qDepth = 150.0;
                           return f;
                       },
                       Conduction::Ivcd},
        ConductionCase{"T waves concordant with a left-block QRS",
                       [] {
                           EcgFindings f = leftBlock(160.0);
                           f.leads[I].tAmplitude = f.leads[V6].tAmplitude = 200.0;
                           return f;
                       },
                       Conduction::Ivcd},
        ConductionCase{"left-block shape at 115 ms", [] { return leftBlock(115.0); }, Conduction::IncompleteLbbb},
        ConductionCase{"right bundle branch block", [] { return rightBlock(140.0); }, Conduction::Rbbb},
        ConductionCase{"rsR' with a wide S in I only",
                       [] {
                           EcgFindings f = rightBlock(130.0);
                           f.leads[V6].sDurationMs = 20.0;
                           return f;
                       },
                       Conduction::IncompleteRbbb},
        ConductionCase{"rsr' at 115 ms", [] { return rightBlock(115.0); }, Conduction::IncompleteRbbb},
        ConductionCase{"rsr' at 100 ms", [] { return rightBlock(100.0); }, Conduction::IncompleteRbbb}));

} // namespace
} // namespace corvana
