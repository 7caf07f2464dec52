#include "tools/qrs-eval/BeatMatcher.h"

#include <cmath>

namespace corvana {

namespace {

double percent(int part, int whole)
{
    return whole > 0 ? 100.0 * part / whole : 0.0; // no events: nothing to credit
}

std::vector<double> outsideSpans(const std::vector<double>& times, const std::vector<ExcludedSpan>& excluded)
{
    std::vector<double> kept;
    kept.reserve(times.size());
    for (double t : times) {
        bool inside = false;
        for (const auto& span : excluded)
            inside = inside || (t >= span.from && t <= span.to);
        if (!inside)
            kept.push_back(t);
    }
    return kept;
}

} // namespace

double BeatComparison::sensitivityPercent() const
{
    return percent(tp, tp + fn);
}

double BeatComparison::positivePredictivityPercent() const
{
    return percent(tp, tp + fp);
}

BeatComparison& BeatComparison::operator+=(const BeatComparison& other)
{
    beats += other.beats;
    tp += other.tp;
    fn += other.fn;
    fp += other.fp;
    return *this;
}

BeatComparison compareBeats(const std::vector<double>& referenceAll, const std::vector<double>& detectedAll,
                            double fromSeconds, const std::vector<ExcludedSpan>& excluded)
{
    const std::vector<double> ref = outsideSpans(referenceAll, excluded);
    const std::vector<double> det = outsideSpans(detectedAll, excluded);
    BeatComparison result;
    const auto missed = [&](double t) { result.fn += t >= fromSeconds; };
    const auto extra = [&](double t) { result.fp += t >= fromSeconds; };
    size_t i = 0, j = 0;
    while (i < ref.size() && j < det.size()) {
        const double gap = std::abs(det[j] - ref[i]);
        if (det[j] < ref[i] - kMatchWindowSeconds) {
            extra(det[j++]);
        } else if (det[j] > ref[i] + kMatchWindowSeconds) {
            missed(ref[i++]);
        } else if (j + 1 < det.size() && std::abs(det[j + 1] - ref[i]) < gap
                   && !(i + 1 < ref.size() && std::abs(det[j + 1] - ref[i + 1]) < std::abs(det[j + 1] - ref[i]))) {
            extra(det[j++]); // the next detection is the better partner of this beat
        } else if (i + 1 < ref.size() && std::abs(ref[i + 1] - det[j]) < gap
                   && !(j + 1 < det.size() && std::abs(det[j + 1] - ref[i + 1]) < std::abs(ref[i + 1] - det[j]))) {
            missed(ref[i++]); // this detection belongs to the next beat
        } else {
            result.tp += ref[i] >= fromSeconds;
            ++i;
            ++j;
        }
    }
    for (; i < ref.size(); ++i)
        missed(ref[i]);
    for (; j < det.size(); ++j)
        extra(det[j]);
    for (double t : ref)
        result.beats += t >= fromSeconds;
    return result;
}

} // namespace corvana
