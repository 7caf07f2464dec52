#include "libs/quendra/PWaveConsistency.h"

#include "libs/quendra/BeatDetector.h"

#include <cmath>

namespace corvana::quendra {

namespace {

// The correlation of one beat's span [from, to] (median-beat indexes) with the median's.
double correlation(const RestingBeats& beats, int start, int from, int to)
{
    double sxy = 0.0, sxx = 0.0, syy = 0.0;
    for (int lead : kIndependentLeads) {
        const std::vector<double>& x = beats.signals[lead];
        const std::vector<double>& y = beats.medians[lead];
        double mx = 0.0, my = 0.0;
        for (int i = from; i <= to; ++i) {
            mx += x[start + i];
            my += y[i];
        }
        mx /= to - from + 1;
        my /= to - from + 1;
        for (int i = from; i <= to; ++i) {
            const double a = x[start + i] - mx;
            const double b = y[i] - my;
            sxy += a * b;
            sxx += a * a;
            syy += b * b;
        }
    }
    return sxx > 0.0 && syy > 0.0 ? sxy / std::sqrt(sxx * syy) : 0.0;
}

} // namespace

double PWaveConsistency::score(const RestingBeats& beats, const WaveMarks& global)
{
    if (!present(global[PStart]) || !present(global[PEnd]) || global[PEnd] <= global[PStart])
        return 0.0;
    const auto length = static_cast<int>(beats.medians[I].size());
    const auto samples = static_cast<int>(beats.signals[I].size());
    double sum = 0.0;
    int count = 0;
    for (const AnalysisResult::Beat& beat : beats.detected) {
        const int start = beat.sample - beats.offset;
        if (beat.kind != AnalysisResult::BeatKind::Dominant || start < 0 || start + length > samples)
            continue;
        sum += correlation(beats, start, global[PStart], global[PEnd]);
        ++count;
    }
    return count ? sum / count : 0.0;
}

} // namespace corvana::quendra
