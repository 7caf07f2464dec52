#include "libs/quendra/InterpretationRules.h"

#include "libs/quendra/EcgPatterns.h"
#include "libs/quendra/LeadCriteria.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace corvana::quendra {

namespace {

using Conduction = EcgPatterns::Conduction;
using Severity = InterpretationRules::Severity;

// Statement codes of the catalogue.
enum Statement {
    kSinusRhythm = 101, kSinusTachycardia, kSinusBradycardia, kMarkedSinusBradycardia, kSinusArrhythmia,
    kEctopicAtrialRhythm, kJunctionalRhythm, kAtrialFibrillation, kAtrialFibrillationRapid, kAtrialFlutter,
    kSupraventricularTachycardia, kPacemakerRhythm, kPrematureAtrial, kPrematureVentricular, kVentricularBigeminy,
    kFirstDegreeAvBlock = 201, kCompleteRbbb = 206, kIncompleteRbbb, kCompleteLbbb, kIncompleteLbbb,
    kLeftAnteriorFascicularBlock, kLeftPosteriorFascicularBlock, kRbbbWithLafb, kIntraventricularDelay,
    kShortPr = 215, kProlongedQt, kShortQt,
    kLeftAxisDeviation = 302, kRightAxisDeviation, kExtremeAxis, kIndeterminateAxis,
    kLvhVoltage = 401, kLvhRepolarization, kRvh, kBiventricularHypertrophy, kLeftAtrial, kRightAtrial, kBiatrial,
    kLowLimbVoltage, kLowVoltage,
    kSeptalInfarction = 501, kAnteroseptalInfarction, kAnteriorInfarction, kExtensiveAnteriorInfarction,
    kLateralInfarction, kHighLateralInfarction, kInferiorInfarction,
    kAcuteAnterior = 509, kAcuteInferior, kAcuteLateral, kPoorRProgression,
    kNonspecificStT = 601, kStDepression, kStElevation, kTInversion = 605, kNonspecificT, kFlatT, kTallT,
    kSecondaryRepolarization,
};

constexpr double kTachycardiaBpm = 100.0;
constexpr double kBradycardiaBpm = 60.0;
constexpr double kMarkedBradycardiaBpm = 40.0;
// Sinus arrhythmia: the RR intervals of the normal beats differ by more than 160 ms.
constexpr double kSinusArrhythmiaMs = 160.0;
constexpr double kLongPrMs = 200.0;
constexpr double kShortPrMs = 120.0;
constexpr int kNormalAxisFrom = -30;
constexpr int kNormalAxisTo = 90;
constexpr int kLeftAnteriorAxis = -45;
constexpr double kMinorStDepressionUv = 50.0;
constexpr double kStDepressionUv = 100.0;
constexpr double kShallowTInversionUv = -25.0;
constexpr double kPoorRV3Uv = 300.0;

const std::initializer_list<int> kInferior = {II, III, aVF};
const std::initializer_list<int> kLateral = {I, aVL, V5, V6};
const std::initializer_list<int> kAnterior = {V1, V2, V3, V4};

bool has(const std::vector<int>& codes, int code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool rightVentricularPattern(const std::vector<int>& codes)
{
    return has(codes, kRvh) || has(codes, kBiventricularHypertrophy);
}

bool lvhPattern(const std::vector<int>& codes)
{
    return has(codes, kLvhVoltage) || has(codes, kLvhRepolarization) || has(codes, kBiventricularHypertrophy);
}

bool lateralRepolarization(const EcgFindings& f)
{
    const auto abnormal = LeadCriteria::where(f, [](int lead, const LeadMorphology& m) {
        return LeadCriteria::stDepression(m, kMinorStDepressionUv) || LeadCriteria::tInversion(lead, m);
    });
    return LeadCriteria::count(abnormal, kLateral) >= 2;
}

} // namespace

std::vector<int> InterpretationRules::statements(const EcgFindings& f)
{
    if (!f.usable)
        return {kPoorQuality};
    std::vector<int> codes;
    rhythm(f, codes);
    conduction(f, codes);
    axis(f, codes);
    hypertrophy(f, codes);
    infarction(f, codes);
    repolarization(f, codes);
    codes.push_back(overall(codes));
    return codes;
}

void InterpretationRules::rhythm(const EcgFindings& f, std::vector<int>& codes)
{
    using Rhythm = EcgPatterns::Rhythm;
    const double hr = f.heartRate();
    switch (EcgPatterns::rhythm(f)) {
    case Rhythm::Sinus: {
        const bool arrhythmia = f.rhythm.rrRangeMs > kSinusArrhythmiaMs;
        if (hr < kMarkedBradycardiaBpm)
            codes.push_back(kMarkedSinusBradycardia);
        else if (hr < kBradycardiaBpm)
            codes.push_back(kSinusBradycardia);
        else if (hr > kTachycardiaBpm)
            codes.push_back(kSinusTachycardia);
        else if (!arrhythmia)
            codes.push_back(kSinusRhythm);
        if (arrhythmia)
            codes.push_back(kSinusArrhythmia);
        break;
    }
    case Rhythm::EctopicAtrial:
        codes.push_back(kEctopicAtrialRhythm);
        break;
    case Rhythm::AtrialFibrillation:
        codes.push_back(hr > kTachycardiaBpm ? kAtrialFibrillationRapid : kAtrialFibrillation);
        // Premature beats are not told apart from fibrillation.
        return;
    case Rhythm::SupraventricularTachycardia:
        codes.push_back(kSupraventricularTachycardia);
        break;
    case Rhythm::Junctional:
        codes.push_back(kJunctionalRhythm);
        break;
    case Rhythm::Undetermined:
        break;
    }
    if (f.pWave && f.intervals.pr) {
        if (*f.intervals.pr > kLongPrMs)
            codes.push_back(kFirstDegreeAvBlock);
        else if (*f.intervals.pr < kShortPrMs)
            codes.push_back(kShortPr);
    }
    if (f.rhythm.bigeminy)
        codes.push_back(kVentricularBigeminy);
    else if (f.rhythm.ventricularPremature > 0)
        codes.push_back(kPrematureVentricular);
    if (f.rhythm.supraventricularPremature > 0)
        codes.push_back(kPrematureAtrial);
}

void InterpretationRules::conduction(const EcgFindings& f, std::vector<int>& codes)
{
    const Conduction c = EcgPatterns::conduction(f);
    const bool leftAnteriorAxis = f.qrsAxis && *f.qrsAxis >= -90 && *f.qrsAxis <= kLeftAnteriorAxis;
    switch (c) {
    case Conduction::Rbbb:
        codes.push_back(leftAnteriorAxis ? kRbbbWithLafb : kCompleteRbbb);
        break;
    case Conduction::Lbbb:
        codes.push_back(kCompleteLbbb);
        break;
    case Conduction::IncompleteRbbb:
        codes.push_back(kIncompleteRbbb);
        break;
    case Conduction::IncompleteLbbb:
        codes.push_back(kIncompleteLbbb);
        break;
    case Conduction::Ivcd:
        codes.push_back(kIntraventricularDelay);
        break;
    case Conduction::Normal:
        break;
    }
    if (EcgPatterns::leftAnteriorFascicularBlock(f))
        codes.push_back(kLeftAnteriorFascicularBlock);
    else if (EcgPatterns::leftPosteriorFascicularBlock(f))
        codes.push_back(kLeftPosteriorFascicularBlock);
    if (EcgPatterns::prolongedQt(f))
        codes.push_back(kProlongedQt);
    else if (EcgPatterns::shortQt(f))
        codes.push_back(kShortQt);
}

void InterpretationRules::axis(const EcgFindings& f, std::vector<int>& codes)
{
    // Adult limits; a fascicular block already names the deviation.
    if (!f.patient.adult() || has(codes, kLeftAnteriorFascicularBlock) || has(codes, kRbbbWithLafb)
        || has(codes, kLeftPosteriorFascicularBlock))
        return;
    if (EcgPatterns::indeterminateAxis(f)) {
        codes.push_back(kIndeterminateAxis);
        return;
    }
    const int a = *f.qrsAxis;
    if (a > kNormalAxisTo)
        codes.push_back(kRightAxisDeviation);
    else if (a < -90)
        codes.push_back(kExtremeAxis);
    else if (a < kNormalAxisFrom)
        codes.push_back(kLeftAxisDeviation);
}

void InterpretationRules::hypertrophy(const EcgFindings& f, std::vector<int>& codes)
{
    const Conduction c = EcgPatterns::conduction(f);
    // Voltage criteria do not hold across a complete bundle branch block or a conduction delay.
    const bool conducted = c == Conduction::Normal || c == Conduction::IncompleteRbbb || c == Conduction::IncompleteLbbb;
    const bool left = conducted && EcgPatterns::leftVentricularVoltage(f);
    const bool right = EcgPatterns::rightVentricularHypertrophy(f);
    if (left && right)
        codes.push_back(kBiventricularHypertrophy);
    else if (left)
        codes.push_back(lateralRepolarization(f) ? kLvhRepolarization : kLvhVoltage);
    else if (right)
        codes.push_back(kRvh);
    const bool leftAtrium = EcgPatterns::leftAtrialEnlargement(f);
    const bool rightAtrium = EcgPatterns::rightAtrialEnlargement(f);
    if (leftAtrium && rightAtrium)
        codes.push_back(kBiatrial);
    else if (leftAtrium)
        codes.push_back(kLeftAtrial);
    else if (rightAtrium)
        codes.push_back(kRightAtrial);
    if (EcgPatterns::lowLimbVoltage(f))
        codes.push_back(EcgPatterns::lowChestVoltage(f) ? kLowVoltage : kLowLimbVoltage);
}

void InterpretationRules::infarction(const EcgFindings& f, std::vector<int>& codes)
{
    const Conduction c = EcgPatterns::conduction(f);
    if (c == Conduction::Lbbb || c == Conduction::Ivcd)
        return;
    const auto q = LeadCriteria::contiguous(
        LeadCriteria::where(f, [](int lead, const LeadMorphology& m) { return LeadCriteria::infarctionQ(lead, m); }));
    const bool septal = q[V1] || q[V2];
    const bool anterior = q[V3] || q[V4];
    const bool apicalLateral = q[V5] || q[V6];
    if (septal && apicalLateral && LeadCriteria::count(q, {V1, V2, V3, V4, V5, V6}) >= 4)
        codes.push_back(kExtensiveAnteriorInfarction);
    else if (septal && anterior)
        codes.push_back(kAnteroseptalInfarction);
    else if (septal)
        codes.push_back(kSeptalInfarction);
    else if (anterior)
        codes.push_back(kAnteriorInfarction);
    if (!has(codes, kExtensiveAnteriorInfarction) && LeadCriteria::count(q, kLateral) >= 2)
        codes.push_back(apicalLateral ? kLateralInfarction : kHighLateralInfarction);
    if (LeadCriteria::count(q, kInferior) >= 2)
        codes.push_back(kInferiorInfarction);
    const bool anyInfarction = LeadCriteria::any(q);
    if (!anyInfarction && !EcgPatterns::wideQrs(f) && f.patient.adult() && f.leads[V3].rHeight < kPoorRV3Uv)
        codes.push_back(kPoorRProgression);
}

void InterpretationRules::repolarization(const EcgFindings& f, std::vector<int>& codes)
{
    const Conduction c = EcgPatterns::conduction(f);
    const bool blocked = c == Conduction::Rbbb || c == Conduction::Lbbb || c == Conduction::Ivcd;
    const auto contiguousWhere = [&f](const std::function<bool(int, const LeadMorphology&)>& test) {
        return LeadCriteria::contiguous(LeadCriteria::where(f, test));
    };
    const auto elevation = contiguousWhere(
        [&f](int lead, const LeadMorphology& m) { return LeadCriteria::stElevation(lead, m, f.patient); });
    const auto depression = contiguousWhere(
        [](int, const LeadMorphology& m) { return LeadCriteria::stDepression(m, kStDepressionUv); });
    const auto minorDepression = contiguousWhere(
        [](int, const LeadMorphology& m) { return LeadCriteria::stDepression(m, kMinorStDepressionUv); });
    const auto inversion = contiguousWhere(LeadCriteria::tInversion);
    const auto shallow = contiguousWhere([](int lead, const LeadMorphology& m) {
        return lead != aVR && lead != V1 && LeadCriteria::dominantR(m) && m.tAmplitude <= kShallowTInversionUv;
    });
    const auto flat = contiguousWhere(LeadCriteria::flatT);

    // ST elevation is read as acute injury only where the QRS does not explain it; a territory is
    // named when reciprocal depression or Q waves back it.
    if (LeadCriteria::any(elevation) && c != Conduction::Lbbb && c != Conduction::Ivcd) {
        codes.push_back(kStElevation);
        const auto q = LeadCriteria::where(f, LeadCriteria::infarctionQ);
        const std::pair<std::initializer_list<int>, int> territories[] = {
            {kAnterior, kAcuteAnterior}, {kInferior, kAcuteInferior}, {kLateral, kAcuteLateral}};
        for (const auto& [leads, code] : territories) {
            if (LeadCriteria::count(elevation, leads) < 2)
                continue;
            bool reciprocal = false;
            for (int lead = 0; lead < kLeadCount; ++lead)
                reciprocal |= minorDepression[lead] && std::find(leads.begin(), leads.end(), lead) == leads.end();
            if (reciprocal || LeadCriteria::count(q, leads) >= 1)
                codes.push_back(code);
        }
    }
    const bool stT = LeadCriteria::any(minorDepression) || LeadCriteria::any(inversion) || LeadCriteria::any(shallow);
    if (blocked || lvhPattern(codes) || rightVentricularPattern(codes)) {
        // Repolarization follows the abnormal depolarization; LVH with strain already says so.
        if (stT && !has(codes, kLvhRepolarization))
            codes.push_back(kSecondaryRepolarization);
    } else {
        if (LeadCriteria::any(depression))
            codes.push_back(kStDepression);
        else if (LeadCriteria::any(minorDepression))
            codes.push_back(kNonspecificStT);
        if (LeadCriteria::any(inversion))
            codes.push_back(kTInversion);
        else if (LeadCriteria::any(shallow))
            codes.push_back(kNonspecificT);
        else if (LeadCriteria::any(flat))
            codes.push_back(kFlatT);
    }
    if (EcgPatterns::tallT(f))
        codes.push_back(kTallT);
}

InterpretationRules::Severity InterpretationRules::severityOf(int code)
{
    switch (code) {
    case kSinusRhythm:
        return Severity::Normal;
    case kSinusTachycardia:
    case kSinusBradycardia:
    case kSinusArrhythmia:
    case kPrematureAtrial:
    case kIncompleteRbbb:
        return Severity::Minor;
    case kMarkedSinusBradycardia:
    case kEctopicAtrialRhythm:
    case kJunctionalRhythm:
    case kPrematureVentricular:
    case kFirstDegreeAvBlock:
    case kIncompleteLbbb:
    case kShortPr:
    case kShortQt:
    case kLeftAxisDeviation:
    case kLvhVoltage:
    case kLeftAtrial:
    case kRightAtrial:
    case kBiatrial:
    case kLowLimbVoltage:
    case kPoorRProgression:
    case kNonspecificStT:
    case kNonspecificT:
    case kFlatT:
    case kTallT:
        return Severity::Borderline;
    default:
        return Severity::Abnormal;
    }
}

int InterpretationRules::overall(const std::vector<int>& codes)
{
    Severity worst = Severity::Normal;
    for (int code : codes)
        worst = std::max(worst, severityOf(code));
    switch (worst) {
    case Severity::Normal:
        return kNormalEcg;
    case Severity::Minor:
        return kOtherwiseNormalEcg;
    case Severity::Borderline:
        return kBorderlineEcg;
    case Severity::Abnormal:
        break;
    }
    return kAbnormalEcg;
}

} // namespace corvana::quendra
