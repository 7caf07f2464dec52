#include "libs/orvale/TemplateMarks.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace corvana {

namespace {

constexpr double kPeakSearchSeconds = 0.06;  // around the fiducial point for the QRS's steepest part
constexpr double kQrsSearchSeconds = 0.16;   // Z and J lie within this of it
constexpr double kOnsetShare = 0.02;          // of the peak spatial velocity
constexpr double kEndShare = 0.04;
constexpr double kQuietSeconds = 0.012;
constexpr double kEnergySpanSeconds = 0.25;  // the QRS energy is weighed from Z over this span
constexpr double kProbeSeconds = 0.006;      // the QRS's speed this long after the knee tells its tail
constexpr double kProbeHalfSeconds = 0.002;
constexpr double kSharpSpeed = 0.09;         // of the peak speed: slower there, the QRS ends at the knee
constexpr double kSlowSpeed = 0.14;          // faster, it ends a whole tail after it
constexpr double kTailSeconds = 0.036;       // from the knee to the latest lead's QRS end in LUDB
constexpr double kPrSearchSeconds = 0.10;    // the PR stretch lies within this before Z
constexpr double kPrGapSeconds = 0.004;      // and ends at least this before it
constexpr double kPrWidthSeconds = 0.016;

// The sample in [from, to] where the running sum of v lies furthest above the straight line
// from its start to its end: the knee after which the sum grows only slowly ("Kneedle",
// Satopaa et al. 2011).
int kneeOfSum(const std::vector<double>& v, int from, int to)
{
    double total = 0.0;
    for (int i = from; i <= to; ++i)
        total += v[static_cast<std::size_t>(i)];
    const double perSample = total / std::max(1, to - from);
    int knee = from;
    double sum = 0.0;
    double best = 0.0;
    for (int i = from; i <= to; ++i) {
        sum += v[static_cast<std::size_t>(i)];
        const double above = sum - perSample * (i - from);
        if (above > best) {
            best = above;
            knee = i;
        }
    }
    return knee;
}

// End of a slow QRS: the knee of the QRS energy (the running sum of the spatial velocity from Z)
// and, after it, a terminal tail as long as the QRS is slow to end there (a slurred S,
// bundle-branch block). Both are read where the QRS ends, mostly before an ST change begins, so an
// ST change seldom moves them; where such a tail's velocity falls quiet would follow an ST
// shift's edge into the ST segment.
int slowQrsEnd(const std::vector<double>& v, const TemplateFrame& frame, int z, double top)
{
    const int last = frame.length - 2;
    const int knee = kneeOfSum(v, z, std::min(last, z + frame.samples(kEnergySpanSeconds)));
    // Three samples at least: the velocity is a two-sample difference smoothed over three.
    const int probe = knee + std::max(3, frame.samples(kProbeSeconds));
    const int half = std::max(1, frame.samples(kProbeHalfSeconds));
    double sum = 0.0;
    for (int i = probe - half; i <= probe + half; ++i)
        sum += v[static_cast<std::size_t>(std::clamp(i, 0, last))];
    const double speed = std::sqrt(sum / (2 * half + 1) / top);
    const double slowness = std::clamp((speed - kSharpSpeed) / (kSlowSpeed - kSharpSpeed), 0.0, 1.0);
    return std::min(last, knee + static_cast<int>(std::lround(slowness * frame.samples(kTailSeconds))));
}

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
    // A slow terminal tail runs on under the quiet threshold: J is where it ends, when later.
    return withQrs(rows, frame, z, std::max(j, slowQrsEnd(v, frame, z, top)));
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
