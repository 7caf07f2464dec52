#include "libs/quendra/MinnesotaRules.h"

#include "libs/quendra/EcgPatterns.h"
#include "libs/quendra/LeadCriteria.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace corvana::quendra {

namespace {

using Conduction = EcgPatterns::Conduction;

enum Term {
    kQLarge = 1010, kQModerate = 1020, kQMinor = 1030,
    kAxisLeft = 2010, kAxisRight = 2020, kAxisRightBorderline = 2030, kAxisExtreme = 2040, kAxisIndeterminate = 2050,
    kHighRLeft = 3010, kHighRRight = 3020, kHighRLeftBorderline = 3030, kHighRBoth = 3040,
    kStJ1mm = 4010, kStJHalfMm = 4020, kStDownSloping = 4030, kStJUpSloping = 4040,
    kTNegative5mm = 5010, kTNegative1mm = 5020, kTFlat = 5030, kTSmall = 5040,
    kLongPr = 6030, kShortPr = 6050,
    kLbbb = 7010, kRbbb = 7020, kIncompleteRbbb = 7030, kIntraventricularBlock = 7040, kRsrPrime = 7050,
    kIncompleteLbbb = 7060, kLeftAnteriorHemiblock = 7070, kRbbbWithHemiblock = 7080,
    kSupraventricularPremature = 8011, kVentricularPremature = 8012, kBothPremature = 8013,
    kAtrialFibrillation = 8031, kSupraventricularRhythm = 8041, kSupraventricularTachycardia = 8042,
    kSinusTachycardia = 8070, kSinusBradycardia = 8080,
    kLowQrs = 9010, kStElevation = 9020, kTallP = 9030, kTallT = 9050, kTechnicalProblem = 9080,
};

// Q waves (class 1): Q of at least 0.1 mV, graded by duration and Q/R ratio.
constexpr double kQDepthUv = 100.0;
constexpr double kQLargeMs = 40.0;
constexpr double kQModerateMs = 30.0;
constexpr double kQMinorMs = 20.0;
constexpr double kQOverRLarge = 1.0 / 3.0;
constexpr double kQOverRMinor = 1.0 / 5.0;
// aVL is read only with an R of 5 mm, aVF only with a mainly upright QRS.
constexpr double kReadableRUv = 500.0;
// Axis (class 2), degrees.
constexpr int kLeftFrom = -30;
constexpr int kRightFrom = 120;
constexpr int kRightBorderlineFrom = 90;
constexpr int kExtremeFrom = -150;
// High R (class 3), micro-volts.
constexpr double kHighRV5V6Uv = 2600.0;
constexpr double kHighRLimbUv = 2000.0;
constexpr double kHighRAvlUv = 1200.0;
constexpr double kHighRV1Uv = 500.0;
constexpr double kBorderlineRIUv = 1500.0;
// ST junction (class 4), micro-volts; a rise under this over 80 ms is horizontal.
constexpr double kJ1mmUv = 100.0;
constexpr double kJHalfMmUv = 50.0;
constexpr double kHorizontalRiseUv = 25.0;
// T waves (class 5), micro-volts.
constexpr double kT5mmUv = -500.0;
constexpr double kT1mmUv = -100.0;
constexpr double kTFlatUv = 50.0;
constexpr double kTSmallShare = 1.0 / 20.0;
constexpr double kTSmallMinRUv = 1000.0;
// AV conduction (class 6), ms.
constexpr double kLongPrMs = 220.0;
constexpr double kShortPrMs = 120.0;
// Rate (class 8), beats per minute.
constexpr double kTachycardiaBpm = 100.0;
constexpr double kBradycardiaBpm = 50.0;
// Class 9, micro-volts.
constexpr double kLowLimbUv = 500.0;
constexpr double kStElevationUv = 100.0;
constexpr double kStElevationV1V4Uv = 200.0;
constexpr int kHemiblockAxis = -45;
constexpr int kStElevationLeads[] = {I, II, III, aVL, aVF, V5, V6};

bool readable(int lead, const LeadMorphology& m)
{
    if (lead == aVR)
        return false;
    if (lead == aVL)
        return m.rHeight >= kReadableRUv;
    if (lead == aVF)
        return m.rHeight > std::max(m.qDepth, m.sDepth);
    return true;
}

int worstOf(const EcgFindings& f, std::initializer_list<int> leads, int (*grade)(int, const LeadMorphology&))
{
    int worst = 0;
    for (int lead : leads) {
        if (!readable(lead, f.leads[lead]))
            continue;
        const int g = grade(lead, f.leads[lead]);
        if (g != 0 && (worst == 0 || g < worst))
            worst = g;
    }
    return worst;
}

int qGrade(int lead, const LeadMorphology& m)
{
    if (m.qDepth < kQDepthUv || lead == V1 || lead == III)
        return 0;
    const double ratio = m.rHeight > 0.0 ? m.qDepth / m.rHeight : 1.0;
    if (m.qsComplex)
        return lead == V2 || lead == V3 ? kQModerate : kQLarge;
    if (m.qDurationMs >= kQLargeMs || (m.qDurationMs >= kQModerateMs && ratio >= kQOverRLarge))
        return kQLarge;
    if (m.qDurationMs >= kQModerateMs || (m.qDurationMs >= kQMinorMs && ratio >= kQOverRLarge))
        return kQModerate;
    if (m.qDurationMs >= kQMinorMs && ratio >= kQOverRMinor)
        return kQMinor;
    return 0;
}

int stGrade(int, const LeadMorphology& m)
{
    const bool horizontalOrDown = m.st80 <= m.stJ + kHorizontalRiseUv;
    if (m.stJ <= -kJ1mmUv)
        return horizontalOrDown ? kStJ1mm : kStJUpSloping;
    if (m.stJ <= -kJHalfMmUv && horizontalOrDown)
        return kStJHalfMm;
    if (m.st80 < m.stJ && m.st80 <= -kJHalfMmUv)
        return kStDownSloping;
    return 0;
}

int tGrade(int lead, const LeadMorphology& m)
{
    if (m.tNegative <= kT5mmUv)
        return kTNegative5mm;
    if (m.tNegative <= kT1mmUv)
        return kTNegative1mm;
    // Flat or shallow T waves count only where the QRS is tall enough to expect a clear T.
    if (lead == V2 || m.rHeight < kReadableRUv)
        return 0;
    if (m.tNegative < 0.0 && m.tPositive < -m.tNegative)
        return kTFlat;
    if (std::abs(m.tAmplitude) < kTFlatUv)
        return kTFlat;
    if (m.rHeight >= kTSmallMinRUv && m.tPositive < kTSmallShare * m.rHeight)
        return kTSmall;
    return 0;
}

} // namespace

std::vector<int> MinnesotaRules::codes(const EcgFindings& f)
{
    if (!f.usable)
        return {kTechnicalProblem};
    std::vector<int> out;
    ventricularConduction(f, out);
    // A left bundle branch block or a wide intraventricular block changes the whole QRS and
    // repolarization: Q waves, axis, voltages, ST and T are not coded with it.
    const bool wideBlock = std::ranges::find(out, kLbbb) != out.end() || std::ranges::find(out, kIntraventricularBlock) != out.end();
    if (!wideBlock) {
        qWaves(f, out);
        axis(f, out);
        highR(f, out);
        stJunction(f, out);
        tWaves(f, out);
    }
    atrioventricular(f, out);
    arrhythmias(f, out);
    miscellaneous(f, out);
    if (wideBlock)
        std::erase_if(out, [](int code) { return code == kStElevation || code == kTallT; });
    std::sort(out.begin(), out.end());
    return out;
}

void MinnesotaRules::qWaves(const EcgFindings& f, std::vector<int>& codes)
{
    if (const int q = worstOf(f, {I, II, aVL, aVF, V2, V3, V4, V5, V6}, qGrade))
        codes.push_back(q);
}

void MinnesotaRules::axis(const EcgFindings& f, std::vector<int>& codes)
{
    if (EcgPatterns::wideQrs(f) || !f.patient.adult())
        return;
    if (EcgPatterns::indeterminateAxis(f)) {
        codes.push_back(kAxisIndeterminate);
        return;
    }
    const int a = *f.qrsAxis;
    if (a <= kLeftFrom && a >= -90)
        codes.push_back(kAxisLeft);
    else if (a < -90 && a > kExtremeFrom)
        codes.push_back(kAxisExtreme);
    else if (a >= kRightFrom || a <= kExtremeFrom)
        codes.push_back(kAxisRight);
    else if (a >= kRightBorderlineFrom)
        codes.push_back(kAxisRightBorderline);
}

void MinnesotaRules::highR(const EcgFindings& f, std::vector<int>& codes)
{
    if (!f.patient.adult())
        return;
    const auto& l = f.leads;
    const bool left = std::max(l[V5].rHeight, l[V6].rHeight) > kHighRV5V6Uv
        || std::max({l[I].rHeight, l[II].rHeight, l[III].rHeight, l[aVF].rHeight}) > kHighRLimbUv
        || l[aVL].rHeight > kHighRAvlUv;
    const bool rightBlock = std::ranges::find(codes, kRbbb) != codes.end() || std::ranges::find(codes, kIncompleteRbbb) != codes.end();
    const bool right = !rightBlock && l[V1].rHeight >= kHighRV1Uv && l[V1].rHeight >= l[V1].sDepth;
    if (left && right)
        codes.push_back(kHighRBoth);
    else if (left)
        codes.push_back(kHighRLeft);
    else if (right)
        codes.push_back(kHighRRight);
    else if (l[I].rHeight > kBorderlineRIUv || EcgPatterns::sokolowLyon(f) > EcgPatterns::kSokolowLyonUv)
        codes.push_back(kHighRLeftBorderline);
}

void MinnesotaRules::stJunction(const EcgFindings& f, std::vector<int>& codes)
{
    if (const int st = worstOf(f, {I, II, III, aVL, aVF, V1, V2, V3, V4, V5, V6}, stGrade))
        codes.push_back(st);
}

void MinnesotaRules::tWaves(const EcgFindings& f, std::vector<int>& codes)
{
    if (const int t = worstOf(f, {I, II, aVL, aVF, V2, V3, V4, V5, V6}, tGrade))
        codes.push_back(t);
}

void MinnesotaRules::atrioventricular(const EcgFindings& f, std::vector<int>& codes)
{
    if (!f.pWave || !f.intervals.pr)
        return;
    if (*f.intervals.pr >= kLongPrMs)
        codes.push_back(kLongPr);
    else if (*f.intervals.pr < kShortPrMs && !EcgPatterns::wideQrs(f))
        codes.push_back(kShortPr);
}

void MinnesotaRules::ventricularConduction(const EcgFindings& f, std::vector<int>& codes)
{
    const bool hemiblockAxis = f.qrsAxis && *f.qrsAxis <= kHemiblockAxis && *f.qrsAxis >= -90;
    const LeadMorphology& v1 = f.leads[V1];
    const LeadMorphology& v2 = f.leads[V2];
    switch (EcgPatterns::conduction(f)) {
    case Conduction::Lbbb:
        codes.push_back(kLbbb);
        return;
    case Conduction::Rbbb:
        codes.push_back(hemiblockAxis ? kRbbbWithHemiblock : kRbbb);
        return;
    case Conduction::Ivcd:
        codes.push_back(kIntraventricularBlock);
        return;
    case Conduction::IncompleteLbbb:
        codes.push_back(kIncompleteLbbb);
        break;
    case Conduction::IncompleteRbbb:
    case Conduction::Normal:
        break;
    }
    const bool rPrimeTaller = (v1.rPrimeHeight > 0.0 && v1.rPrimeHeight > v1.firstRHeight)
        || (v2.rPrimeHeight > 0.0 && v2.rPrimeHeight > v2.firstRHeight);
    if (rPrimeTaller)
        codes.push_back(kIncompleteRbbb);
    else if (v1.rPrimeHeight > 0.0 || v2.rPrimeHeight > 0.0)
        codes.push_back(kRsrPrime);
    if (hemiblockAxis)
        codes.push_back(kLeftAnteriorHemiblock);
}

void MinnesotaRules::arrhythmias(const EcgFindings& f, std::vector<int>& codes)
{
    using Rhythm = EcgPatterns::Rhythm;
    const double hr = f.heartRate();
    switch (EcgPatterns::rhythm(f)) {
    case Rhythm::Sinus:
        if (hr > kTachycardiaBpm)
            codes.push_back(kSinusTachycardia);
        else if (hr < kBradycardiaBpm)
            codes.push_back(kSinusBradycardia);
        break;
    case Rhythm::AtrialFibrillation:
        codes.push_back(kAtrialFibrillation);
        return;
    case Rhythm::SupraventricularTachycardia:
        codes.push_back(kSupraventricularTachycardia);
        break;
    case Rhythm::EctopicAtrial:
    case Rhythm::Junctional:
        codes.push_back(kSupraventricularRhythm);
        break;
    case Rhythm::Undetermined:
        break;
    }
    const bool supra = f.rhythm.supraventricularPremature > 0;
    const bool ventricular = f.rhythm.ventricularPremature > 0;
    if (supra && ventricular)
        codes.push_back(kBothPremature);
    else if (supra)
        codes.push_back(kSupraventricularPremature);
    else if (ventricular)
        codes.push_back(kVentricularPremature);
}

void MinnesotaRules::miscellaneous(const EcgFindings& f, std::vector<int>& codes)
{
    const auto& l = f.leads;
    const bool lowLimb = l[I].peakToPeak < kLowLimbUv && l[II].peakToPeak < kLowLimbUv && l[III].peakToPeak < kLowLimbUv;
    if (lowLimb || EcgPatterns::lowChestVoltage(f))
        codes.push_back(kLowQrs);
    const bool elevation = std::any_of(std::begin(kStElevationLeads), std::end(kStElevationLeads),
                                       [&l](int lead) { return l[lead].stJ >= kStElevationUv; })
        || std::max({l[V1].stJ, l[V2].stJ, l[V3].stJ, l[V4].stJ}) >= kStElevationV1V4Uv;
    if (elevation)
        codes.push_back(kStElevation);
    if (EcgPatterns::rightAtrialEnlargement(f))
        codes.push_back(kTallP);
    if (EcgPatterns::tallT(f))
        codes.push_back(kTallT);
}

} // namespace corvana::quendra
