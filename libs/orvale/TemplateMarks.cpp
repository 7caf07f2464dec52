#include "libs/orvale/TemplateMarks.h"

#include <algorithm>
#include <vector>

namespace corvana {

namespace {

constexpr double kPeakSearchSeconds = 0.06;  // around the fiducial point for the QRS's steepest part
constexpr double kQrsSearchSeconds = 0.16;   // Z and J lie within this of it
constexpr double kOnsetShare = 0.02;          // of the peak spatial velocity
constexpr double kEndShare = 0.04;
constexpr double kQuietSeconds = 0.012;
constexpr double kPrSearchSeconds = 0.10;    // the PR stretch lies within this before Z
constexpr double kPrGapSeconds = 0.004;      // and ends at least this before it
constexpr double kPrWidthSeconds = 0.016;

} // namespace

std::vector<double> TemplateMarks::spatialVelocity(const LeadRows& rows, int length)
{
    std::vector<double> v(static_cast<std::size_t>(length), 0.0);
    for (const auto& row : rows) {
        if (row.size() != static_cast<std::size_t>(length))
            continue;
        for (int i = 1; i + 1 < length; ++i) {
            const double d = row[static_cast<std::size_t>(i + 1)] - row[static_cast<std::size_t>(i - 1)];
            v[static_cast<std::size_t>(i)] += d * d;
        }
    }
    // Three-point mean: one noisy sample should not end the QRS.
    std::vector<double> smooth(v.size(), 0.0);
    for (int i = 1; i + 1 < length; ++i)
        smooth[static_cast<std::size_t>(i)] = (v[i - 1] + v[i] + v[i + 1]) / 3.0;
    return smooth;
}

TemplateMarks TemplateMarks::find(const LeadRows& rows, const TemplateFrame& frame)
{
    const std::vector<double> v = spatialVelocity(rows, frame.length);
    const int last = frame.length - 2;
    const int search = frame.samples(kPeakSearchSeconds);
    int peak = std::clamp(frame.fiducial, 1, last);
    for (int i = std::max(1, frame.fiducial - search); i <= std::min(last, frame.fiducial + search); ++i)
        if (v[static_cast<std::size_t>(i)] > v[static_cast<std::size_t>(peak)])
            peak = i;
    const double top = v[static_cast<std::size_t>(peak)];
    if (top <= 0.0)
        return {};
    // Z and J open a quiet stretch: a lull inside the QRS (where all leads turn at once) is too short.
    const int reach = frame.samples(kQrsSearchSeconds);
    const int quiet = std::max(1, frame.samples(kQuietSeconds));
    const auto quietFrom = [&](int i, int step, double share) {
        for (int k = 0; k < quiet; ++k) {
            const int at = std::clamp(i + k * step, 0, frame.length - 1);
            if (v[static_cast<std::size_t>(at)] >= share * top)
                return false;
        }
        return true;
    };
    int z = peak;
    while (z > std::max(1, peak - reach) && !quietFrom(z, -1, kOnsetShare))
        --z;
    int j = peak;
    while (j < std::min(last, peak + reach) && !quietFrom(j, 1, kEndShare))
        ++j;
    return withQrs(rows, frame, z, j);
}

TemplateMarks TemplateMarks::withQrs(const LeadRows& rows, const TemplateFrame& frame, int z, int j)
{
    TemplateMarks marks;
    marks.z = z;
    marks.j = j;
    const std::vector<double> v = spatialVelocity(rows, frame.length);
    const int width = std::max(2, frame.samples(kPrWidthSeconds));
    const int latest = z - frame.samples(kPrGapSeconds) - width; // first index of the last window
    const int earliest = std::max(1, z - frame.samples(kPrSearchSeconds));
    if (latest < earliest) {
        marks.prFrom = std::max(0, z - width);
        marks.prTo = std::max(marks.prFrom + 1, z);
        return marks;
    }
    double best = -1.0;
    for (int from = earliest; from <= latest; ++from) {
        double sum = 0.0;
        for (int i = from; i < from + width; ++i)
            sum += v[static_cast<std::size_t>(i)];
        if (best < 0.0 || sum < best) {
            best = sum;
            marks.prFrom = from;
        }
    }
    marks.prTo = marks.prFrom + width;
    return marks;
}

} // namespace corvana
