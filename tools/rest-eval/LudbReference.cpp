#include "tools/rest-eval/LudbReference.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace corvana {

namespace {

// LUDB annotation codes.
constexpr int kOnset = 39;   // '('
constexpr int kOffset = 40;  // ')'
constexpr int kPPeak = 24;   // 'p'
constexpr int kQrsPeak = 1;  // 'N'
constexpr int kTPeak = 27;   // 't'

// QRS peaks of the leads closer than this are one beat.
constexpr double kSameBeatMs = 100.0;
// A reference beat and a detected beat closer than this are the same beat.
constexpr double kMatchMs = 150.0;
// Without a neighbour beat, P and T are looked for this far from the QRS peak.
constexpr double kSearchMs = 700.0;

struct Wave
{
    int on = -1, peak = 0, off = -1;
};

std::vector<Wave> wavesOf(const std::vector<WfdbAnnotation>& a, int peakCode)
{
    std::vector<Wave> waves;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].code != peakCode)
            continue;
        Wave w;
        w.peak = static_cast<int>(a[i].sample);
        if (i > 0 && a[i - 1].code == kOnset)
            w.on = static_cast<int>(a[i - 1].sample);
        if (i + 1 < a.size() && a[i + 1].code == kOffset)
            w.off = static_cast<int>(a[i + 1].sample);
        waves.push_back(w);
    }
    return waves;
}

// The onsets and offsets one wave of a beat has in the leads that annotate them.
struct LeadMarks
{
    std::vector<int> on, off;

    void add(const Wave& w)
    {
        if (w.on >= 0)
            on.push_back(w.on);
        if (w.off >= 0)
            off.push_back(w.off);
    }
};

// The mark `leftOut` places from the extreme of `order`; the last one when fewer leads have it.
template <typename Order>
int ranked(std::vector<int> marks, int leftOut, Order order)
{
    if (marks.empty())
        return -1;
    std::sort(marks.begin(), marks.end(), order);
    return marks[std::min<std::size_t>(leftOut, marks.size() - 1)];
}

std::optional<double> mean(const std::vector<double>& v)
{
    if (v.empty())
        return std::nullopt;
    double sum = 0.0;
    for (double x : v)
        sum += x;
    return sum / static_cast<double>(v.size());
}

} // namespace

const std::array<const char*, 12>& LudbReference::leadSuffixes()
{
    static const std::array<const char*, 12> kSuffixes = {"i",  "ii", "iii", "avr", "avl", "avf",
                                                          "v1", "v2", "v3",  "v4",  "v5",  "v6"};
    return kSuffixes;
}

bool LudbReference::load(const std::string& recordPath, int rate, std::string& error)
{
    std::array<std::vector<WfdbAnnotation>, 12> leads;
    for (std::size_t lead = 0; lead < leads.size(); ++lead) {
        if (!readAnnotations(recordPath + "." + leadSuffixes()[lead], leads[lead], error))
            return false;
    }
    build(leads, rate);
    return true;
}

void LudbReference::build(const std::array<std::vector<WfdbAnnotation>, 12>& leads, int rate)
{
    rate_ = rate;
    beats_.clear();
    std::array<std::vector<Wave>, 12> p, qrs, t;
    std::vector<int> peaks;
    for (std::size_t lead = 0; lead < leads.size(); ++lead) {
        p[lead] = wavesOf(leads[lead], kPPeak);
        qrs[lead] = wavesOf(leads[lead], kQrsPeak);
        t[lead] = wavesOf(leads[lead], kTPeak);
        for (const Wave& w : qrs[lead])
            peaks.push_back(w.peak);
    }
    std::sort(peaks.begin(), peaks.end());
    const int sameBeat = static_cast<int>(kSameBeatMs * rate / 1000.0);
    std::vector<std::vector<int>> clusters;
    for (int peak : peaks) {
        if (clusters.empty() || peak - clusters.back().front() > sameBeat)
            clusters.emplace_back();
        clusters.back().push_back(peak);
    }
    const int search = static_cast<int>(kSearchMs * rate / 1000.0);
    for (std::size_t c = 0; c < clusters.size(); ++c) {
        Beat beat;
        beat.peak = clusters[c][clusters[c].size() / 2];
        const int previous = c > 0 ? clusters[c - 1].back() : beat.peak - search;
        const int next = c + 1 < clusters.size() ? clusters[c + 1].front() : beat.peak + search;
        LeadMarks pMarks, qrsMarks, tMarks;
        for (std::size_t lead = 0; lead < leads.size(); ++lead) {
            for (const Wave& w : qrs[lead]) {
                if (std::abs(w.peak - beat.peak) <= sameBeat)
                    qrsMarks.add(w);
            }
            // The last P before this QRS peak and the first T after it, within the neighbours.
            const Wave* lastP = nullptr;
            for (const Wave& w : p[lead]) {
                if (w.peak > previous && w.peak < beat.peak)
                    lastP = &w;
            }
            if (lastP)
                pMarks.add(*lastP);
            const auto firstT = std::find_if(t[lead].begin(), t[lead].end(),
                                             [&](const Wave& w) { return w.peak > beat.peak && w.peak < next; });
            if (firstT != t[lead].end())
                tMarks.add(*firstT);
        }
        const auto earliest = [this](const std::vector<int>& on) { return ranked(on, leadsLeftOut_, std::less<>()); };
        const auto latest = [this](const std::vector<int>& off) { return ranked(off, leadsLeftOut_, std::greater<>()); };
        beat.pOn = earliest(pMarks.on);
        beat.pOff = latest(pMarks.off);
        beat.qrsOn = earliest(qrsMarks.on);
        beat.qrsOff = latest(qrsMarks.off);
        beat.tOn = earliest(tMarks.on);
        beat.tOff = latest(tMarks.off);
        beats_.push_back(beat);
    }
}

LudbReference::Intervals LudbReference::intervals() const
{
    std::vector<double> p, pr, qrs, qt;
    const double toMs = 1000.0 / rate_;
    for (const Beat& b : beats_) {
        if (b.pOn >= 0 && b.pOff > b.pOn)
            p.push_back((b.pOff - b.pOn) * toMs);
        if (b.pOn >= 0 && b.qrsOn > b.pOn)
            pr.push_back((b.qrsOn - b.pOn) * toMs);
        if (b.qrsOn >= 0 && b.qrsOff > b.qrsOn)
            qrs.push_back((b.qrsOff - b.qrsOn) * toMs);
        if (b.qrsOn >= 0 && b.tOff > b.qrsOn)
            qt.push_back((b.tOff - b.qrsOn) * toMs);
    }
    return {mean(p), mean(pr), mean(qrs), mean(qt)};
}

LudbReference::Marks LudbReference::marksIn(const AnalysisResult& result, int templateLength, int recordSamples) const
{
    std::array<std::vector<double>, 6> values;
    const int match = static_cast<int>(kMatchMs * rate_ / 1000.0);
    const double toMs = 1000.0 / rate_;
    for (const AnalysisResult::Beat& detected : result.beats) {
        const int start = detected.sample - result.templateOffset;
        if (detected.kind != AnalysisResult::BeatKind::Dominant || start < 0 || start + templateLength > recordSamples)
            continue;
        const auto ref = std::find_if(beats_.begin(), beats_.end(),
                                      [&](const Beat& b) { return std::abs(b.peak - detected.sample) <= match; });
        if (ref == beats_.end())
            continue;
        const int marks[6] = {ref->pOn, ref->pOff, ref->qrsOn, ref->qrsOff, ref->tOn, ref->tOff};
        for (int k = 0; k < 6; ++k) {
            if (marks[k] >= 0)
                values[k].push_back((marks[k] - start) * toMs);
        }
    }
    return {mean(values[0]), mean(values[1]), mean(values[2]), mean(values[3]), mean(values[4]), mean(values[5])};
}

} // namespace corvana
