#include "acquisition/filters/ButterwirthFilter.h"

#include <algorithm>
#include <numbers>
#include <vector>

namespace corvana {

namespace {

// 2 cos(pi/8) / pi and 2 cos(3 pi/8) / pi: the two sections of a fourth-order Butterworth.
constexpr double kSectionDamping[2] = {0.5883003, 0.24350705};

struct Section
{
    double b0, b1, b2, a1, a2;
};

Section design(double damping, int ratio)
{
    const double b = ratio / std::numbers::pi;
    const double b2 = b * b;
    const double k = damping * ratio;
    const double d = k + 1.0 + b2;
    return {b2 / d, -2.0 * b2 / d, b2 / d, (2.0 - 2.0 * b2) / d, (1.0 - k + b2) / d};
}

// One section over in[from..to] (inclusive) in the direction dir (+1 or -1), zero state:
// the first two outputs in that direction are 0.
void run(const Section& s, const std::vector<double>& in, std::vector<double>& out, int from,
         int to, int dir)
{
    const int first = from;
    for (int i = from; dir > 0 ? i <= to : i >= to; i += dir) {
        if ((i - first) * dir < 2) {
            out[i] = 0.0;
            continue;
        }
        out[i] = s.b0 * in[i] + s.b1 * in[i - dir] + s.b2 * in[i - 2 * dir] - s.a1 * out[i - dir]
            - s.a2 * out[i - 2 * dir];
    }
}

} // namespace

void ButterwirthFilter(int corner, int rate, double* data, int n, int split)
{
    if (corner <= 0 || n <= 0)
        return; // no design exists (the ratio would divide by zero)
    split = std::clamp(split, 0, n);
    const int ratio = rate / corner;
    const Section first = design(kSectionDamping[0], ratio);
    const Section second = design(kSectionDamping[1], ratio);
    std::vector<double> in(data, data + n), mid(n, 0.0), out(n, 0.0);

    // Forward over the head; output `split` is computed only as the last step's partner.
    const int headEnd = std::min(split, n - 1);
    run(first, in, mid, 0, headEnd, +1);
    run(second, mid, out, 0, headEnd, +1);
    std::copy(out.begin(), out.begin() + split, data);

    // Backward over the tail, starting from the record's end.
    if (split < n) {
        run(first, in, mid, n - 1, split, -1);
        run(second, mid, out, n - 1, split, -1);
        std::copy(out.begin() + split, out.end(), data + split);
    }
}

} // namespace corvana
