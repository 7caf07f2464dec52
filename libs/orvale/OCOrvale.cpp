#include "libs/orvale/OCOrvale.h"

#include <algorithm>
#include <array>

namespace corvana {

namespace {

constexpr std::array<double, 3> kTargetRates = {130.0, 150.0, 170.0};

} // namespace

std::vector<double> OCOrvale::getPWC(const std::vector<double>& powers, const std::vector<double>& heartRates)
{
    std::vector<double> out(kTargetRates.size(), 0.0);
    const std::size_t n = std::min(powers.size(), heartRates.size());
    if (n < 2)
        return out;
    double meanHr = 0.0, meanPower = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        meanHr += heartRates[i];
        meanPower += powers[i];
    }
    meanHr /= static_cast<double>(n);
    meanPower /= static_cast<double>(n);
    double sxy = 0.0, sxx = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sxy += (heartRates[i] - meanHr) * (powers[i] - meanPower);
        sxx += (heartRates[i] - meanHr) * (heartRates[i] - meanHr);
    }
    if (sxx <= 0.0 || sxy <= 0.0)
        return out; // one heart rate only, or power falling as the rate rises
    const double slope = sxy / sxx;
    const auto [lowest, highest] = std::minmax_element(heartRates.begin(), heartRates.begin() + static_cast<long>(n));
    for (std::size_t k = 0; k < kTargetRates.size(); ++k) {
        const double hr = kTargetRates[k];
        if (hr < *lowest - kMaxExtrapolationBpm || hr > *highest + kMaxExtrapolationBpm)
            continue;
        out[k] = std::max(0.0, meanPower + slope * (hr - meanHr));
    }
    return out;
}

} // namespace corvana
