#pragma once

#include <vector>

namespace corvana::quendra {

// Removes baseline wander without touching the ST segment: a cubic spline through the
// isoelectric level of every beat (its PR segment) is the baseline, so the filter has no
// low cut-off that would bend the ST segment or the T wave.
class BaselineCorrector
{
public:
    // x minus the natural cubic spline through the mean of x over [k - halfWidth, k + halfWidth]
    // at every knot k (ascending sample indexes); flat before the first and after the last knot.
    static std::vector<double> correct(const std::vector<double>& x, const std::vector<int>& knots, int halfWidth);

    // The natural cubic spline through (xs, ys) evaluated at samples 0 .. length-1.
    static std::vector<double> spline(const std::vector<double>& xs, const std::vector<double>& ys, std::size_t length);
};

} // namespace corvana::quendra
