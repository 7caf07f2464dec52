#include "libs/quendra/Analyzer.h"

#include "libs/quendra/EcgFindings.h"
#include "libs/quendra/InterpretationRules.h"
#include "libs/quendra/LeadMorphology.h"
#include "libs/quendra/MinnesotaRules.h"
#include "libs/quendra/MeasurementTexts.h"
#include "libs/quendra/Measurements.h"
#include "libs/quendra/PatientInfo.h"
#include "libs/quendra/RhythmReading.h"

#include "libs/quendra/RestingBeats.h"
#include "libs/quendra/SignalFilter.h"
#include "libs/quendra/WaveDelineator.h"

#include <algorithm>
#include <cmath>

namespace corvana {

namespace {

using namespace quendra;

// Fewer beats in the median beat than this leave too little to interpret.
constexpr int kFewestAveragedBeats = 2;

struct ManualMarks
{
    const Analyzer::Marks16* global = nullptr;
    const Analyzer::LeadMarks16* leads = nullptr;
};

// Clinician's marks as wave marks; none when they are out of order or outside the beat.
std::optional<WaveMarks> acceptedMarks(const Analyzer::Marks16& given, int length)
{
    WaveMarks marks;
    int previous = -1;
    for (int k = 0; k < kMarkCount; ++k) {
        marks[k] = given[k] < 0 ? kAbsent : given[k];
        if (!present(marks[k]))
            continue;
        if (marks[k] >= length || marks[k] < previous)
            return std::nullopt;
        previous = marks[k];
    }
    return marks;
}

void applyManualMarks(Delineation& d, const ManualMarks& manual, int length)
{
    if (manual.global) {
        if (const auto marks = acceptedMarks(*manual.global, length))
            d.global = *marks;
    }
    if (manual.leads) {
        for (int lead = 0; lead < kLeadCount; ++lead) {
            if (const auto marks = acceptedMarks((*manual.leads)[lead], length))
                d.leads[lead] = *marks;
        }
    }
}

void dropPWaves(Delineation& d)
{
    d.global[PStart] = d.global[PEnd] = kAbsent;
    for (WaveMarks& marks : d.leads)
        marks[PStart] = marks[PEnd] = kAbsent;
}

std::vector<int> rounded(const std::vector<double>& beat)
{
    std::vector<int> out(beat.size());
    std::transform(beat.begin(), beat.end(), out.begin(), [](double v) { return static_cast<int>(std::lround(v)); });
    return out;
}

MeasurementTexts::Axes axesOf(const LeadBeats& medians, const WaveMarks& g)
{
    MeasurementTexts::Axes axes;
    axes.p = Measurements::axis(medians, g[PStart], g[PEnd]);
    axes.qrs = Measurements::axis(medians, g[QrsStart], g[QrsEnd]);
    axes.t = Measurements::axis(medians, present(g[TStart]) ? g[TStart] : g[QrsEnd], g[TEnd]);
    return axes;
}

EcgFindings findingsOf(const RestingBeats& beats, const Delineation& d, const RhythmFeatures& rhythm,
                       const PatientInfo& patient, int rate)
{
    EcgFindings f;
    f.patient = patient;
    f.rhythm = rhythm;
    f.usable = beats.averaged >= kFewestAveragedBeats;
    f.pWave = present(d.global[PStart]) && present(d.global[PEnd]);
    f.intervals = Measurements::intervals(d.global, rate, msOf(beats.rrSamples, rate));
    const MeasurementTexts::Axes axes = axesOf(beats.medians, d.global);
    f.pAxis = axes.p;
    f.qrsAxis = axes.qrs;
    f.tAxis = axes.t;
    for (int lead = 0; lead < kLeadCount; ++lead)
        f.leads[lead] = LeadMorphology::measure(beats.medians[lead], d.global, rate);
    return f;
}

void fillMeasurements(AnalysisResult& r, const EcgFindings& f, const Delineation& d, double rrMs, int rate)
{
    std::array<Intervals, kLeadCount> leadIntervals;
    for (int lead = 0; lead < kLeadCount; ++lead) {
        leadIntervals[lead] = Measurements::intervals(d.leads[lead], rate, rrMs);
        r.measurement[lead] = MeasurementTexts::forLead(leadIntervals[lead], rrMs);
    }
    const MeasurementTexts::Axes axes{f.pAxis, f.qrsAxis, f.tAxis};
    r.measurement[kAllLeads] = MeasurementTexts::forAll(f.intervals, rrMs, axes, f.leads, leadIntervals);
    const Intervals& iv = f.intervals;
    r.globals = {rrMs, iv.pDuration, iv.pr, iv.qrs, iv.qt, iv.qtcBazett, iv.qtcFridericia, f.pAxis, f.qrsAxis, f.tAxis};
}

AnalysisResult analyze(const LeadSignals& data, int rate, const PatientInfo& patient, const ManualMarks& manual)
{
    AnalysisResult r;
    r.samplingRate = rate;
    r.onoff.fill(kNoMarks);
    const RestingBeats beats = RestingBeats::from(data, rate);
    r.beats = beats.detected;
    r.templateOffset = beats.offset;
    if (!beats.problem.empty()) {
        r.error = true;
        r.errorText = beats.problem;
        r.autoInterpretationCodes = InterpretationRules::statements({});
        r.minnesotaCodes = MinnesotaRules::codes({});
        return r;
    }
    Delineation d = WaveDelineator(rate, beats.offset, beats.rrSamples).delineate(beats.medians);
    const RhythmReading rhythm = RhythmReading::of(beats, d.global, rate);
    if (!rhythm.pWaves)
        dropPWaves(d);
    applyManualMarks(d, manual, static_cast<int>(beats.medians[I].size()));
    for (int lead = 0; lead < kLeadCount; ++lead) {
        r.templates[lead] = rounded(beats.medians[lead]);
        r.onoff[lead] = d.leads[lead];
    }
    r.onoff[kAllLeads] = d.global;

    const EcgFindings f = findingsOf(beats, d, rhythm.features, patient, rate);
    r.heartBeatRate = static_cast<int>(std::lround(f.heartRate()));
    fillMeasurements(r, f, d, msOf(beats.rrSamples, rate), rate);
    r.autoInterpretationCodes = InterpretationRules::statements(f);
    r.minnesotaCodes = MinnesotaRules::codes(f);
    return r;
}

} // namespace

AnalysisResult Analyzer::analyzeWithData(const LeadSignals& data, int sampling, int age, const std::string& ageUnit,
                                         const std::string& gender, bool newBornMode, bool /*backRecording*/) const
{
    return analyze(data, sampling, PatientInfo::from(age, ageUnit, gender, newBornMode), {});
}

AnalysisResult Analyzer::analyzeManualWithData(const LeadSignals& data, int sampling, int age,
                                               const std::string& ageUnit, const std::string& gender, bool newBornMode,
                                               bool /*backRecording*/, int lead, const std::optional<Marks16>& onOff,
                                               const std::optional<LeadMarks16>& onOffs) const
{
    ManualMarks manual;
    if (lead < 0 && onOff)
        manual.global = &*onOff;
    if (lead >= 0 && lead < kLeadCount && onOffs)
        manual.leads = &*onOffs;
    return analyze(data, sampling, PatientInfo::from(age, ageUnit, gender, newBornMode), manual);
}

} // namespace corvana
