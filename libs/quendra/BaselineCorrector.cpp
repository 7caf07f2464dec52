#include "libs/quendra/BaselineCorrector.h"

#include <algorithm>

namespace corvana::quendra {

namespace {

// Second derivatives of the natural cubic spline at the knots (the tridiagonal system
// solved by the Thomas algorithm).
std::vector<double> secondDerivatives(const std::vector<double>& xs, const std::vector<double>& ys)
{
    const std::size_t n = xs.size();
    std::vector<double> m(n, 0.0);
    if (n < 3)
        return m;
    std::vector<double> diag(n, 1.0), upper(n, 0.0), rhs(n, 0.0);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double h0 = xs[i] - xs[i - 1];
        const double h1 = xs[i + 1] - xs[i];
        const double lower = h0 / 6.0;
        diag[i] = (h0 + h1) / 3.0;
        upper[i] = h1 / 6.0;
        rhs[i] = (ys[i + 1] - ys[i]) / h1 - (ys[i] - ys[i - 1]) / h0;
        // Eliminate the lower diagonal against the row above.
        const double w = lower / diag[i - 1];
        diag[i] -= w * upper[i - 1];
        rhs[i] -= w * rhs[i - 1];
    }
    for (std::size_t i = n - 2; i >= 1; --i)
        m[i] = (rhs[i] - upper[i] * m[i + 1]) / diag[i];
    return m;
}

} // namespace

std::vector<double> BaselineCorrector::spline(const std::vector<double>& xs, const std::vector<double>& ys,
                                              std::size_t length)
{
    std::vector<double> out(length, 0.0);
    if (xs.empty())
        return out;
    const std::vector<double> m = secondDerivatives(xs, ys);
    std::size_t k = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i);
        if (t <= xs.front()) {
            out[i] = ys.front();
            continue;
        }
        if (t >= xs.back()) {
            out[i] = ys.back();
            continue;
        }
        while (xs[k + 1] < t)
            ++k;
        const double h = xs[k + 1] - xs[k];
        const double a = (xs[k + 1] - t) / h;
        const double b = (t - xs[k]) / h;
        out[i] = a * ys[k] + b * ys[k + 1] + ((a * a * a - a) * m[k] + (b * b * b - b) * m[k + 1]) * h * h / 6.0;
    }
    return out;
}

std::vector<double> BaselineCorrector::correct(const std::vector<double>& x, const std::vector<int>& knots,
                                               int halfWidth)
{
    std::vector<double> xs, ys;
    const int n = static_cast<int>(x.size());
    for (int k : knots) {
        const int from = std::max(0, k - halfWidth);
        const int to = std::min(n - 1, k + halfWidth);
        if (from > to || (!xs.empty() && k <= xs.back()))
            continue;
        double sum = 0.0;
        for (int i = from; i <= to; ++i)
            sum += x[i];
        xs.push_back(k);
        ys.push_back(sum / (to - from + 1));
    }
    const std::vector<double> baseline = spline(xs, ys, x.size());
    std::vector<double> out(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        out[i] = x[i] - baseline[i];
    return out;
}

} // namespace corvana::quendra
