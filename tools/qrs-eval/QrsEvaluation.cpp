#include "tools/qrs-eval/QrsEvaluation.h"

#include <algorithm>
#include <array>

#include "acquisition/filters/CrtRRdetect.h"
#include "tools/qrs-eval/LiveLeadChain.h"
#include "tools/qrs-eval/WfdbAnnotations.h"
#include "tools/qrs-eval/WfdbRecord.h"

namespace corvana {

namespace {

// AAMI EC57: records of 10 minutes or more are scored from minute 5, leaving the detector time to learn.
constexpr double kLongRecordSeconds = 600.0;
constexpr double kLearningAllowanceSeconds = 300.0;
constexpr size_t kDetectorInputs = 3;
// The detector fires when the curve length crosses its threshold, about 30 ms after the R peak
// that the reference marks (the mode over MIT-BIH records); beats are dated back by this and by
// the delay of the filters in front before matching.
constexpr double kDetectionDelaySeconds = 0.030;
// Beyond the filters' delay, how long the last sample is held at the end of a record: enough for
// the detector to reach the threshold on a beat that ends the record.
constexpr double kFlushSeconds = 0.2;

// The live detector watches I, II and V1; a record that has them by name feeds them,
// any other feeds one lead to all three inputs.
bool chooseInputs(const WfdbRecord& record, int lead, std::vector<int>& inputs, std::string& error)
{
    const auto& signals = record.signals();
    if (lead < 0) {
        inputs.clear();
        for (const char* name : {"i", "ii", "v1"}) {
            const auto it = std::find_if(signals.begin(), signals.end(),
                                         [name](const WfdbSignal& s) { return lowerCased(s.description) == name; });
            if (it != signals.end())
                inputs.push_back(static_cast<int>(it - signals.begin()));
        }
        if (inputs.size() == kDetectorInputs)
            return true;
        lead = 0;
    }
    if (lead >= static_cast<int>(signals.size())) {
        error = record.name() + " has no signal " + std::to_string(lead);
        return false;
    }
    inputs.assign(kDetectorInputs, lead);
    return true;
}

std::vector<double> microvoltsOf(const WfdbSignal& signal)
{
    std::vector<double> out(signal.samples.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = signal.microvolts(i);
    return out;
}

// One record signal through the live chain at the detector's rate, padded at the end so that
// the beats the filters still hold back when the record stops reach the detector.
std::vector<int> filteredLead(const WfdbSignal& signal, double fs, const QrsEvaluationOptions& options,
                              double& delaySeconds)
{
    std::vector<double> uv = resampleLinear(microvoltsOf(signal), fs, kDetectorRateHz);
    LiveLeadChain chain(kDetectorRateHz, options.mainsHz, options.smoothing);
    delaySeconds = chain.delaySeconds();
    if (!uv.empty())
        uv.resize(uv.size() + static_cast<size_t>((delaySeconds + kFlushSeconds) * kDetectorRateHz), uv.back());
    std::vector<int> out(uv.size());
    for (size_t n = 0; n < uv.size(); ++n)
        out[n] = chain.process(uv[n]);
    return out;
}

// Beat times in seconds of the detector run over the record's inputs at the live rate.
std::vector<double> detectBeats(const WfdbRecord& record, const std::vector<int>& inputs,
                                const QrsEvaluationOptions& options)
{
    std::array<std::vector<int>, kDetectorInputs> leads;
    double chainDelay = 0.0;
    for (size_t k = 0; k < kDetectorInputs; ++k) {
        const auto same = std::find(inputs.begin(), inputs.begin() + k, inputs[k]);
        leads[k] = same != inputs.begin() + k
            ? leads[same - inputs.begin()] // the same lead twice is filtered once
            : filteredLead(record.signals()[inputs[k]], record.samplingFrequency(), options, chainDelay);
    }
    CrtRRdetect detector(kDetectorRateHz, options.mainsHz);
    const double delay = kDetectionDelaySeconds + chainDelay;
    std::vector<double> beats;
    for (size_t n = 0; n < leads[0].size(); ++n)
        if (detector.QRSdetect(leads[0][n], leads[1][n], leads[2][n]) != 0)
            beats.push_back(static_cast<double>(n) / kDetectorRateHz - delay);
    return beats;
}

void referenceBeats(const std::vector<WfdbAnnotation>& annotations, double fs, std::vector<double>& beats,
                    std::vector<ExcludedSpan>& flutter)
{
    double flutterStart = -1.0;
    for (const auto& a : annotations) {
        const double t = a.sample / fs;
        if (isBeatCode(a.code))
            beats.push_back(t);
        else if (a.code == wfdbcode::kVentricularFlutterStart)
            flutterStart = t;
        else if (a.code == wfdbcode::kVentricularFlutterEnd && flutterStart >= 0.0) {
            flutter.push_back({flutterStart, t});
            flutterStart = -1.0;
        }
    }
}

} // namespace

std::vector<double> resampleLinear(const std::vector<double>& in, double fromHz, double toHz)
{
    if (in.empty())
        return {};
    const size_t count = static_cast<size_t>((in.size() - 1) * toHz / fromHz) + 1;
    std::vector<double> out(count);
    for (size_t n = 0; n < count; ++n) {
        const double pos = n * fromHz / toHz;
        const size_t i = std::min(static_cast<size_t>(pos), in.size() - 1);
        const double frac = pos - i;
        out[n] = i + 1 < in.size() ? in[i] + (in[i + 1] - in[i]) * frac : in[i];
    }
    return out;
}

bool evaluateRecord(const std::string& recordPath, const QrsEvaluationOptions& options, QrsEvaluationResult& result,
                    std::string& error)
{
    WfdbRecord record;
    std::vector<WfdbAnnotation> annotations;
    if (!record.load(recordPath, error) || !readAnnotations(recordPath + ".atr", annotations, error)
        || !chooseInputs(record, options.lead, result.inputs, error))
        return false;
    result.record = record.name();

    result.counts = scoreBeats(annotations, record.samplingFrequency(), record.sampleCount() / record.samplingFrequency(),
                               detectBeats(record, result.inputs, options));
    return true;
}

BeatComparison scoreBeats(const std::vector<WfdbAnnotation>& annotations, double fs, double recordSeconds,
                          const std::vector<double>& detected)
{
    std::vector<double> reference;
    std::vector<ExcludedSpan> flutter;
    referenceBeats(annotations, fs, reference, flutter);
    const double from = recordSeconds >= kLongRecordSeconds ? kLearningAllowanceSeconds : 0.0;
    return compareBeats(reference, detected, from, flutter);
}

} // namespace corvana
