#include "libs/quendra/Measurements.h"

#include "libs/quendra/SignalFilter.h"

#include <cmath>
#include <numbers>

namespace corvana::quendra {

Intervals Measurements::intervals(const WaveMarks& m, int rate, double rrMs)
{
    Intervals out;
    const auto span = [&](int from, int to) -> std::optional<double> {
        if (!present(from) || !present(to) || to <= from)
            return std::nullopt;
        return msOf(to - from, rate);
    };
    out.pDuration = span(m[PStart], m[PEnd]);
    out.pr = span(m[PStart], m[QrsStart]);
    out.qrs = span(m[QrsStart], m[QrsEnd]);
    out.qt = span(m[QrsStart], m[TEnd]);
    if (out.qt && rrMs > 0.0) {
        out.qtcBazett = *out.qt / std::sqrt(rrMs / 1000.0);
        out.qtcFridericia = *out.qt / std::cbrt(rrMs / 1000.0);
    }
    return out;
}

double Measurements::area(const std::vector<double>& beat, int from, int to)
{
    double sum = 0.0;
    for (int i = std::max(from, 0); i <= to && i < static_cast<int>(beat.size()); ++i)
        sum += beat[i];
    return sum;
}

std::optional<int> Measurements::axis(const LeadBeats& beats, int from, int to)
{
    if (!present(from) || !present(to) || to <= from)
        return std::nullopt;
    const double x = area(beats[I], from, to);
    const double y = area(beats[aVF], from, to) * 2.0 / std::sqrt(3.0);
    if (x == 0.0 && y == 0.0)
        return std::nullopt;
    int degrees = static_cast<int>(std::lround(std::atan2(y, x) * 180.0 / std::numbers::pi));
    return degrees == -180 ? 180 : degrees;
}

} // namespace corvana::quendra
