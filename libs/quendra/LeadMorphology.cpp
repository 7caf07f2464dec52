#include "libs/quendra/LeadMorphology.h"

#include "libs/quendra/SignalFilter.h"

#include <algorithm>
#include <cmath>

namespace corvana::quendra {

namespace {

// Deflections smaller than this are not waves of their own (below one tenth of the
// smallest wave that a clinician would read off paper at 10 mm/mV).
constexpr double kWaveMinUv = 25.0;
constexpr double kWaveEdgeShare = 0.1;
constexpr double kTAfterJMs = 40.0;
// A lead's own QRS lasts while it stands this far out of the baseline.
constexpr double kQrsEdgeUv = 10.0;
// A positive wave after a negative one that peaks this close to the QRS end is still rising
// there: it is the J point lifting into an elevated ST segment (common over V1 and V2), not
// an R' and not the R wave whose peak times the activation.
constexpr double kTerminalRiseMs = 10.0;

// One run of the QRS complex on one side of the baseline.
struct Lobe
{
    int from = 0, to = 0, peakAt = 0;
    double peak = 0.0; // signed
};

std::vector<Lobe> lobes(const std::vector<double>& x, int from, int to)
{
    std::vector<Lobe> runs;
    for (int i = from; i <= to; ++i) {
        const bool positive = x[i] >= 0.0;
        if (runs.empty() || (runs.back().peak >= 0.0) != positive) {
            runs.push_back({i, i, i, x[i]});
            continue;
        }
        Lobe& run = runs.back();
        run.to = i;
        if (std::abs(x[i]) > std::abs(run.peak)) {
            run.peak = x[i];
            run.peakAt = i;
        }
    }
    // Small runs are noise around the baseline; neighbours of one sign then join.
    std::erase_if(runs, [](const Lobe& l) { return std::abs(l.peak) < kWaveMinUv; });
    std::vector<Lobe> waves;
    for (const Lobe& l : runs) {
        if (!waves.empty() && (waves.back().peak >= 0.0) == (l.peak >= 0.0)) {
            Lobe& w = waves.back();
            w.to = l.to;
            if (std::abs(l.peak) > std::abs(w.peak)) {
                w.peak = l.peak;
                w.peakAt = l.peakAt;
            }
        } else {
            waves.push_back(l);
        }
    }
    // A wave lasts while it stands out of the baseline, not from one zero crossing to the next.
    for (Lobe& w : waves) {
        const double edge = kWaveEdgeShare * std::abs(w.peak);
        while (w.from < w.peakAt && std::abs(x[w.from]) < edge)
            ++w.from;
        while (w.to > w.peakAt && std::abs(x[w.to]) < edge)
            --w.to;
    }
    return waves;
}

double levelAt(const std::vector<double>& x, int i)
{
    const int n = static_cast<int>(x.size());
    double sum = 0.0;
    int count = 0;
    for (int k = std::max(0, i - 1); k <= std::min(n - 1, i + 1); ++k, ++count)
        sum += x[k];
    return count ? sum / count : 0.0;
}

// From the first to the last sample of the global QRS where this lead leaves its baseline.
double ownQrsMs(const std::vector<double>& x, int on, int off, int rate)
{
    const auto out = [&x](int i) { return std::abs(x[i]) >= kQrsEdgeUv; };
    int first = on, last = off;
    while (first < off && !out(first))
        ++first;
    while (last > first && !out(last))
        --last;
    return msOf(last - first, rate);
}

// The waves of the QRS without a terminal rise into the ST segment.
std::vector<Lobe> qrsWaves(const std::vector<double>& x, int on, int off, int rate)
{
    std::vector<Lobe> waves = lobes(x, on, off);
    if (waves.size() > 1 && waves.back().peak > 0.0 && waves.back().peakAt > off - samplesIn(kTerminalRiseMs, rate))
        waves.pop_back();
    return waves;
}

void measureQrs(LeadMorphology& m, const std::vector<double>& x, int on, int off, int rate)
{
    const std::vector<Lobe> waves = qrsWaves(x, on, off, rate);
    const auto firstR = std::find_if(waves.begin(), waves.end(), [](const Lobe& l) { return l.peak > 0.0; });
    m.qsComplex = firstR == waves.end();
    if (!waves.empty() && waves.front().peak < 0.0) {
        const Lobe& q = waves.front();
        m.qDepth = -q.peak;
        m.qDurationMs = msOf(q.to - q.from + 1, rate);
    }
    if (m.qsComplex)
        return;
    m.firstRHeight = firstR->peak;
    const Lobe* lastR = &*firstR;
    bool afterS = false;
    for (auto it = firstR; it != waves.end(); ++it) {
        if (it->peak > 0.0) {
            m.rHeight = std::max(m.rHeight, it->peak);
            if (afterS)
                m.rPrimeHeight = std::max(m.rPrimeHeight, it->peak);
            lastR = &*it;
        } else {
            afterS = true;
            if (-it->peak > m.sDepth) {
                m.sDepth = -it->peak;
                m.sDurationMs = msOf(it->to - it->from + 1, rate);
            }
        }
    }
    m.rPeakTimeMs = msOf(lastR->peakAt - on, rate);
}

} // namespace

LeadMorphology LeadMorphology::measure(const std::vector<double>& x, const WaveMarks& g, int rate)
{
    LeadMorphology m;
    const int n = static_cast<int>(x.size());
    if (!present(g[QrsStart]) || !present(g[QrsEnd]) || g[QrsEnd] >= n)
        return m;
    const int on = g[QrsStart], off = g[QrsEnd];
    measureQrs(m, x, on, off, rate);
    m.qrsDurationMs = ownQrsMs(x, on, off, rate);
    const auto [lo, hi] = std::minmax_element(x.begin() + on, x.begin() + off + 1);
    m.peakToPeak = *hi - *lo;
    double area = 0.0;
    for (int i = on; i <= off; ++i)
        area += x[i];
    m.netQrs = area / rate;

    m.stJ = levelAt(x, off);
    m.st60 = levelAt(x, std::min(n - 1, off + samplesIn(60.0, rate)));
    m.st80 = levelAt(x, std::min(n - 1, off + samplesIn(80.0, rate)));
    if (present(g[TEnd]) && g[TEnd] < n) {
        const int tFrom = std::min(g[TEnd], off + samplesIn(kTAfterJMs, rate));
        const auto [tLo, tHi] = std::minmax_element(x.begin() + tFrom, x.begin() + g[TEnd] + 1);
        m.tPositive = std::max(0.0, *tHi);
        m.tNegative = std::min(0.0, *tLo);
        m.tAmplitude = m.tPositive >= -m.tNegative ? m.tPositive : m.tNegative;
    }
    if (present(g[PStart]) && present(g[PEnd]) && g[PEnd] > g[PStart]) {
        const auto [pLo, pHi] = std::minmax_element(x.begin() + g[PStart], x.begin() + g[PEnd] + 1);
        m.pPositive = std::max(0.0, *pHi);
        m.pNegative = std::min(0.0, *pLo);
        // Terminal force: the negative part of the P wave after its middle.
        const int mid = (g[PStart] + g[PEnd]) / 2;
        int negative = 0;
        double deepest = 0.0;
        for (int i = mid; i <= g[PEnd]; ++i) {
            if (x[i] < 0.0) {
                ++negative;
                deepest = std::min(deepest, x[i]);
            }
        }
        m.pTerminalForce = deepest / 1000.0 * negative / rate;
    }
    return m;
}

} // namespace corvana::quendra
