#include "libs/quendra/EcgPatterns.h"

#include <algorithm>
#include <cmath>

namespace corvana::quendra {

namespace {

constexpr double kCompleteBlockMs = 120.0;
constexpr double kIncompleteBlockMs = 110.0;
constexpr double kRPrimeUv = 50.0;
constexpr double kLateRPeakV1Ms = 50.0;
constexpr double kWideSMs = 40.0;
// Minnesota Code 7-4: a QRS of 120 ms in most of I, II, III, aVL and aVF.
constexpr int kMostLimbLeads = 3;
constexpr double kLateralQUv = 100.0;
constexpr double kLateRPeakMs = 60.0;
constexpr int kLeftAnteriorAxis = -45;
constexpr double kLateRPeakAvlMs = 45.0;
constexpr double kRAvlUv = 1100.0;
constexpr double kCornellMenUv = 2800.0;
constexpr double kCornellWomenUv = 2000.0;
constexpr double kRvhRV1Uv = 700.0;
constexpr int kRightAxis = 90;
constexpr double kWideP = 120.0;
constexpr double kPTerminalForceMvS = -0.004; // 0.04 mm s at 10 mm/mV
constexpr double kTallPUv = 250.0;
constexpr double kLowLimbUv = 500.0;
constexpr double kLowChestUv = 1000.0;
constexpr double kLongQtcMenMs = 450.0;
constexpr double kLongQtcWomenMs = 460.0;
constexpr double kShortQtcMs = 340.0;
constexpr double kTachycardiaBpm = 100.0;
constexpr double kTallTUv = 1200.0;
// A QRS whose net deflection is under this share of its size is equiphasic.
constexpr double kEquiphasicShare = 0.2;

bool rPrime(const LeadMorphology& m)
{
    return m.rPrimeHeight >= kRPrimeUv;
}

bool negativeQrs(const LeadMorphology& m)
{
    return m.qsComplex || std::max(m.qDepth, m.sDepth) > m.rHeight;
}

bool qr(const LeadMorphology& m)
{
    return m.qDepth > 0.0 && m.rHeight > m.qDepth && m.rHeight > m.sDepth;
}

bool rs(const LeadMorphology& m)
{
    return m.sDepth > m.rHeight;
}

bool equiphasic(const LeadMorphology& m)
{
    const double net = m.rHeight - std::max(m.qDepth, m.sDepth);
    return m.peakToPeak > 0.0 && std::abs(net) < kEquiphasicShare * m.peakToPeak;
}

bool between(std::optional<int> angle, int from, int to)
{
    return angle && *angle >= from && *angle <= to;
}

} // namespace

bool EcgPatterns::wideQrs(const EcgFindings& f)
{
    return f.qrsMs() >= kCompleteBlockMs;
}

bool EcgPatterns::rightDelay(const EcgFindings& f)
{
    return rPrime(f.leads[V1]) || rPrime(f.leads[V2]);
}

bool EcgPatterns::rbbbShape(const EcgFindings& f)
{
    const LeadMorphology& v1 = f.leads[V1];
    const bool lateR = rightDelay(f) || (!negativeQrs(v1) && v1.rPeakTimeMs > kLateRPeakV1Ms);
    return lateR && f.leads[I].sDurationMs >= kWideSMs && f.leads[V6].sDurationMs >= kWideSMs;
}

bool EcgPatterns::lbbbShape(const EcgFindings& f)
{
    const auto upright = [&f](int lead) { return !negativeQrs(f.leads[lead]); };
    const auto lateR = [&f](int lead) { return f.leads[lead].rPeakTimeMs > kLateRPeakMs; };
    const bool noLateralQ = f.leads[I].qDepth < kLateralQUv && f.leads[V6].qDepth < kLateralQUv;
    // The repolarization turns against the upright lateral QRS.
    const bool discordantT = f.leads[I].tAmplitude < 0.0 || f.leads[V6].tAmplitude < 0.0;
    // Late activation read in V5 and V6, or in I and aVL when the transition has moved
    // into V5-V6 and left them RS.
    const bool lateActivation = (lateR(V5) && lateR(V6)) || (upright(aVL) && lateR(I) && lateR(aVL));
    return !rightDelay(f) && negativeQrs(f.leads[V1]) && upright(I) && upright(V6) && noLateralQ && discordantT
        && lateActivation;
}

bool EcgPatterns::wideInMostLimbLeads(const EcgFindings& f)
{
    int wide = 0;
    for (int lead : {I, II, III, aVL, aVF})
        wide += f.leads[lead].qrsDurationMs >= kCompleteBlockMs;
    return wide >= kMostLimbLeads;
}

EcgPatterns::Conduction EcgPatterns::conduction(const EcgFindings& f)
{
    const double qrs = f.qrsMs();
    if (qrs >= kCompleteBlockMs) {
        if (lbbbShape(f))
            return Conduction::Lbbb;
        if (rbbbShape(f))
            return Conduction::Rbbb;
        if (rightDelay(f))
            return Conduction::IncompleteRbbb;
        return wideInMostLimbLeads(f) ? Conduction::Ivcd : Conduction::Normal;
    }
    if (rightDelay(f))
        return Conduction::IncompleteRbbb;
    if (qrs >= kIncompleteBlockMs && lbbbShape(f))
        return Conduction::IncompleteLbbb;
    return Conduction::Normal;
}

EcgPatterns::Rhythm EcgPatterns::rhythm(const EcgFindings& f)
{
    if (f.pWave) {
        const LeadMorphology& ii = f.leads[II];
        return ii.pPositive > -ii.pNegative ? Rhythm::Sinus : Rhythm::EctopicAtrial;
    }
    if (f.rhythm.irregular())
        return Rhythm::AtrialFibrillation;
    if (wideQrs(f))
        return Rhythm::Undetermined;
    return f.heartRate() > kTachycardiaBpm ? Rhythm::SupraventricularTachycardia : Rhythm::Junctional;
}

double EcgPatterns::sokolowLyon(const EcgFindings& f)
{
    return f.leads[V1].sDepth + std::max(f.leads[V5].rHeight, f.leads[V6].rHeight);
}

bool EcgPatterns::tallT(const EcgFindings& f)
{
    for (int lead = 0; lead < kLeadCount; ++lead) {
        if (lead != aVR && f.leads[lead].tPositive > kTallTUv)
            return true;
    }
    return false;
}

bool EcgPatterns::leftAnteriorFascicularBlock(const EcgFindings& f)
{
    return !wideQrs(f) && between(f.qrsAxis, -90, kLeftAnteriorAxis) && qr(f.leads[aVL])
        && f.leads[aVL].rPeakTimeMs >= kLateRPeakAvlMs && rs(f.leads[III]);
}

bool EcgPatterns::leftPosteriorFascicularBlock(const EcgFindings& f)
{
    return !wideQrs(f) && between(f.qrsAxis, kRightAxis, 180) && rs(f.leads[I]) && rs(f.leads[aVL])
        && qr(f.leads[III]) && qr(f.leads[aVF]) && !rightVentricularHypertrophy(f);
}

bool EcgPatterns::leftVentricularVoltage(const EcgFindings& f)
{
    if (!f.patient.adult())
        return false;
    const double cornell = f.leads[aVL].rHeight + f.leads[V3].sDepth;
    return sokolowLyon(f) >= kSokolowLyonUv || f.leads[aVL].rHeight >= kRAvlUv
        || cornell > (f.patient.female ? kCornellWomenUv : kCornellMenUv);
}

bool EcgPatterns::rightVentricularHypertrophy(const EcgFindings& f)
{
    const LeadMorphology& v1 = f.leads[V1];
    return f.patient.adult() && !wideQrs(f) && v1.rHeight >= kRvhRV1Uv && v1.rHeight > v1.sDepth
        && between(f.qrsAxis, kRightAxis, 180);
}

bool EcgPatterns::leftAtrialEnlargement(const EcgFindings& f)
{
    return f.pWave && (f.intervals.pDuration.value_or(0.0) >= kWideP || f.leads[V1].pTerminalForce <= kPTerminalForceMvS);
}

bool EcgPatterns::rightAtrialEnlargement(const EcgFindings& f)
{
    return f.pWave
        && std::max({f.leads[II].pPositive, f.leads[III].pPositive, f.leads[aVF].pPositive}) >= kTallPUv;
}

bool EcgPatterns::lowLimbVoltage(const EcgFindings& f)
{
    return std::all_of(f.leads.begin(), f.leads.begin() + V1,
                       [](const LeadMorphology& m) { return m.peakToPeak < kLowLimbUv; });
}

bool EcgPatterns::lowChestVoltage(const EcgFindings& f)
{
    return std::all_of(f.leads.begin() + V1, f.leads.end(),
                       [](const LeadMorphology& m) { return m.peakToPeak < kLowChestUv; });
}

bool EcgPatterns::indeterminateAxis(const EcgFindings& f)
{
    return !f.qrsAxis || (equiphasic(f.leads[I]) && equiphasic(f.leads[II]) && equiphasic(f.leads[III]));
}

bool EcgPatterns::prolongedQt(const EcgFindings& f)
{
    const auto qtc = f.intervals.qtcBazett;
    return qtc && !wideQrs(f) && *qtc >= (f.patient.female ? kLongQtcWomenMs : kLongQtcMenMs);
}

bool EcgPatterns::shortQt(const EcgFindings& f)
{
    const auto qtc = f.intervals.qtcBazett;
    return qtc && *qtc <= kShortQtcMs;
}

} // namespace corvana::quendra
