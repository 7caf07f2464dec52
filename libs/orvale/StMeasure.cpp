#include "libs/orvale/StMeasure.h"

#include <algorithm>
#include <cmath>

namespace corvana {

namespace {

constexpr double kLevelHalfWindowSeconds = 0.01;

double meanOf(const std::vector<float>& row, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += row[static_cast<std::size_t>(i)];
    return sum / std::max(1, to - from);
}

// Least-squares slope in units per sample of row[from..to].
double slopeOf(const std::vector<float>& row, int from, int to)
{
    const int n = to - from + 1;
    if (n < 2)
        return 0.0;
    const double centre = 0.5 * (from + to);
    double sxy = 0.0, sxx = 0.0;
    for (int i = from; i <= to; ++i) {
        const double x = i - centre;
        sxy += x * row[static_cast<std::size_t>(i)];
        sxx += x * x;
    }
    return sxy / sxx;
}

} // namespace

StMeasure StMeasure::of(const LeadRows& rows, const TemplateFrame& frame, const TemplateMarks& marks, int offsetMs)
{
    StMeasure m;
    if (!marks.valid())
        return m;
    const int last = frame.length - 1;
    const int point = std::clamp(marks.j + frame.samples(offsetMs / 1000.0), marks.j, last);
    const int half = std::max(1, frame.samples(kLevelHalfWindowSeconds));
    const int from = std::max(marks.j, point - half);
    const int to = std::min(last, point + half);
    for (std::size_t lead = 0; lead < rows.size(); ++lead) {
        const auto& row = rows[lead];
        if (row.size() != static_cast<std::size_t>(frame.length))
            continue;
        const double level = meanOf(row, from, to + 1) - meanOf(row, marks.prFrom, marks.prTo);
        m.levels[lead] = static_cast<int16_t>(std::clamp(std::lround(level), -32768L, 32767L));
        m.slopes[lead] = static_cast<float>(slopeOf(row, marks.j, point) * frame.rate / 1000.0);
    }
    return m;
}

} // namespace corvana
