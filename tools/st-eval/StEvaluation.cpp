#include "tools/st-eval/StEvaluation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include "libs/orvale/LeadNames.h"
#include "libs/orvale/Orvale.h"
#include "tools/qrs-eval/QrsEvaluation.h"
#include "tools/qrs-eval/WfdbAnnotations.h"
#include "tools/qrs-eval/WfdbRecord.h"

namespace corvana {

namespace {

constexpr int kLeadII = 1;
constexpr const char* kIdentity = "st-eval";
constexpr int16_t kStOffsetMs = 60;
constexpr int16_t kLateStOffsetMs = 80;
// Delineation codes of LUDB's per-lead files.
constexpr int kWaveOnset = 39;
constexpr int kWaveOffset = 40;
constexpr int kQrsPeak = 1;
constexpr int kTPeak = 27;
constexpr double kShiftRampSeconds = 0.02;

double smoothstep(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

// Record signal feeding each lead, -1 for none.
std::array<int, Orvale::kLeads> leadInputs(const WfdbRecord& record)
{
    std::array<int, Orvale::kLeads> inputs;
    inputs.fill(-1);
    for (std::size_t s = 0; s < record.signals().size(); ++s) {
        const int lead = leadIndexOf(record.signals()[s].description);
        if (lead >= 0)
            inputs[static_cast<std::size_t>(lead)] = static_cast<int>(s);
    }
    return inputs;
}

using LeadSignals = std::array<std::vector<double>, Orvale::kLeads>;

LeadSignals microvolts(const WfdbRecord& record, const std::array<int, Orvale::kLeads>& inputs)
{
    LeadSignals leads;
    for (std::size_t lead = 0; lead < leads.size(); ++lead) {
        if (inputs[lead] < 0)
            continue;
        const WfdbSignal& signal = record.signals()[static_cast<std::size_t>(inputs[lead])];
        leads[lead].resize(record.sampleCount());
        for (std::size_t n = 0; n < leads[lead].size(); ++n)
            leads[lead][n] = signal.microvolts(n);
    }
    return leads;
}

// The templates at the end of a run and their QRS onset and end, handed to the next run as its
// rest reference.
struct RestReference {
    Orvale::Templates templates;
    int16_t z = 0;
    int16_t j = 0;
};

// Feeds the leads sample by sample into the object; the beat times (s) go to `beats`.
void feed(Orvale& orvale, const LeadSignals& leads, std::size_t samples, int rate, std::vector<double>* beats)
{
    if (beats)
        orvale.keepBeats();
    Orvale::Column column{};
    for (std::size_t n = 0; n < samples; ++n) {
        for (std::size_t lead = 0; lead < leads.size(); ++lead)
            column[lead] = leads[lead].empty() ? 0.0 : leads[lead][n];
        orvale.matchWithData(column);
    }
    if (beats)
        for (int64_t b : orvale.takeBeats())
            beats->push_back(static_cast<double>(b) / rate);
}

// The ST of the fed leads from the object's current templates.
std::vector<LeadSt> stOf(Orvale& orvale, const LeadSignals& leads)
{
    orvale.setPostJmsWithPostJms(kStOffsetMs);
    const std::vector<int16_t> st60 = orvale.getSTuv();
    const std::vector<float> slopes = orvale.getSTslope();
    orvale.setPostJmsWithPostJms(kLateStOffsetMs);
    const std::vector<int16_t> st80 = orvale.getSTuv();
    std::vector<LeadSt> out;
    for (std::size_t lead = 0; lead < leads.size(); ++lead)
        if (!leads[lead].empty())
            out.push_back({kOrvaleLeadNames[lead], st60[lead], st80[lead], slopes[lead]});
    return out;
}

// The object's templates with its own Z and J; no templates when it has none to measure.
RestReference restOf(Orvale& orvale)
{
    const std::vector<int16_t> positions = orvale.getPos();
    if (positions[3] != 0)
        return {};
    return {orvale.getTempl(), positions[0], positions[1]};
}

void create(Orvale& orvale, int rate)
{
    orvale.createWithMe(kIdentity, static_cast<int16_t>(rate), Orvale::kLeads, 1.0, false);
}

// Runs the leads through one library object that measures by its own Z and J; the ST of the fed
// leads, the beat times (s) and the templates to serve as rest reference.
std::vector<LeadSt> measure(const LeadSignals& leads, std::size_t samples, int rate, std::vector<double>* beats,
                            RestReference* rest)
{
    Orvale orvale;
    create(orvale, rate);
    feed(orvale, leads, samples, rate, beats);
    if (rest)
        *rest = restOf(orvale);
    return stOf(orvale, leads);
}

// As the program measures an exercise: the rest templates go to a fresh object first (the way
// the resting ECG's end hands them over), then the record, measured at the rest Z and J.
std::vector<LeadSt> measureAgainstRest(const LeadSignals& leads, std::size_t samples, int rate,
                                       const RestReference& rest)
{
    Orvale orvale;
    create(orvale, rate);
    orvale.restTemplWithTempl(rest.templates, rest.z, rest.j, kStOffsetMs);
    feed(orvale, leads, samples, rate, nullptr);
    return stOf(orvale, leads);
}

struct ShiftSpan {
    double from = 0.0; // QRS end, sample
    double to = 0.0;   // T end
};

// The lead's delineated beats: QRS peak at `peaks`, QRS end to T end at `spans`.
bool delineatedSpans(const std::string& path, std::vector<double>& peaks, std::vector<ShiftSpan>& spans,
                     std::string& error)
{
    std::vector<WfdbAnnotation> marks;
    if (!readAnnotations(path, marks, error))
        return false;
    for (std::size_t k = 0; k + 1 < marks.size(); ++k) {
        if (marks[k].code != kQrsPeak || marks[k + 1].code != kWaveOffset)
            continue;
        // The T wave's offset: the ")" after the next "t", before any further QRS.
        std::size_t t = k + 2;
        while (t < marks.size() && marks[t].code != kTPeak && marks[t].code != kQrsPeak)
            ++t;
        if (t + 1 >= marks.size() || marks[t].code != kTPeak || marks[t + 1].code != kWaveOffset)
            continue;
        peaks.push_back(static_cast<double>(marks[k].sample));
        spans.push_back({static_cast<double>(marks[k + 1].sample), static_cast<double>(marks[t + 1].sample)});
    }
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// A lead's delineated beats: QRS peaks and, for each, its QRS end to T end.
struct Delineation {
    std::vector<double> peaks;
    std::vector<ShiftSpan> spans;
};

// Median QRS end and T end after the QRS peak over the given leads' delineated beats.
ShiftSpan medianOffsets(const std::vector<const Delineation*>& leads)
{
    std::vector<double> endOffsets, tOffsets;
    for (const Delineation* lead : leads)
        for (std::size_t k = 0; k < lead->peaks.size(); ++k) {
            endOffsets.push_back(lead->spans[k].from - lead->peaks[k]);
            tOffsets.push_back(lead->spans[k].to - lead->peaks[k]);
        }
    return {median(endOffsets), median(tOffsets)};
}

// Adds the shift between every QRS end and the following T end that the lead's delineation marks,
// with 20 ms ramps so that the added edges do not look like a QRS. Beats the delineation leaves
// out (often the first and the last) get `offsets` (the lead's median span, or the other leads'
// when its delineation marks no beat) placed on their detected beat.
void addShift(const Delineation& lead, const ShiftSpan& offsets, double shiftUv, double rate,
              const std::vector<double>& detected, std::vector<double>& signal)
{
    std::vector<ShiftSpan> spans = lead.spans;
    const double window = kMatchWindowSeconds * rate;
    for (double beat : detected) {
        const double at = beat * rate;
        if (std::none_of(lead.peaks.begin(), lead.peaks.end(), [&](double p) { return std::abs(p - at) <= window; }))
            spans.push_back({at + offsets.from, at + offsets.to});
    }
    const double ramp = kShiftRampSeconds * rate;
    for (const ShiftSpan& span : spans)
        for (auto n = static_cast<std::size_t>(std::max(0.0, span.from)); n <= static_cast<std::size_t>(span.to) && n < signal.size(); ++n) {
            const double x = static_cast<double>(n);
            signal[n] += shiftUv * smoothstep((x - span.from) / ramp) * smoothstep((span.to - x) / ramp);
        }
}

// Adds the shift to every fed lead; false with error when a delineation file cannot be read.
bool addShifts(const std::string& recordPath, double shiftUv, double rate, const std::vector<double>& detected,
               LeadSignals& leads, std::string& error)
{
    std::array<Delineation, Orvale::kLeads> delineations;
    std::vector<const Delineation*> marked;
    for (std::size_t lead = 0; lead < leads.size(); ++lead) {
        if (leads[lead].empty())
            continue;
        Delineation& d = delineations[lead];
        if (!delineatedSpans(recordPath + "." + lowerCased(kOrvaleLeadNames[lead]), d.peaks, d.spans, error))
            return false;
        if (!d.peaks.empty())
            marked.push_back(&d);
    }
    const ShiftSpan pooled = medianOffsets(marked);
    for (std::size_t lead = 0; lead < leads.size(); ++lead) {
        const Delineation& d = delineations[lead];
        if (!leads[lead].empty())
            addShift(d, d.peaks.empty() ? pooled : medianOffsets({&d}), shiftUv, rate, detected, leads[lead]);
    }
    return true;
}

} // namespace

int leadIndexOf(const std::string& description)
{
    const std::string name = lowerCased(description);
    if (name == "mlii")
        return kLeadII;
    for (std::size_t lead = 0; lead < kOrvaleLeadNames.size(); ++lead)
        if (name == lowerCased(kOrvaleLeadNames[lead]))
            return static_cast<int>(lead);
    return -1;
}

bool evaluateSt(const std::string& recordPath, const StEvalOptions& options, StEvalResult& result, std::string& error)
{
    WfdbRecord record;
    if (!record.load(recordPath, error))
        return false;
    result.record = record.name();
    const std::array<int, Orvale::kLeads> inputs = leadInputs(record);
    if (std::all_of(inputs.begin(), inputs.end(), [](int s) { return s < 0; })) {
        error = record.name() + " has no signal named after a lead";
        return false;
    }
    const int rate = static_cast<int>(std::lround(record.samplingFrequency()));
    LeadSignals leads = microvolts(record, inputs);
    std::vector<double> beats;
    RestReference rest;
    result.leads = measure(leads, record.sampleCount(), rate, &beats, &rest);

    const std::string annotations = recordPath + "." + options.annotator;
    if (std::filesystem::exists(annotations)) {
        std::vector<WfdbAnnotation> reference;
        if (!readAnnotations(annotations, reference, error))
            return false;
        result.scored = true;
        result.counts = scoreBeats(reference, record.samplingFrequency(),
                                   static_cast<double>(record.sampleCount()) / record.samplingFrequency(), beats);
    }
    if (options.addStUv != 0.0) {
        if (rest.templates.empty()) {
            error = record.name() + " gives no templates to measure a shift against";
            return false;
        }
        if (!addShifts(recordPath, options.addStUv, rate, beats, leads, error))
            return false;
        result.shifted = measure(leads, record.sampleCount(), rate, nullptr, nullptr);
        result.shiftedAgainstRest = measureAgainstRest(leads, record.sampleCount(), rate, rest);
    }
    return true;
}

} // namespace corvana
