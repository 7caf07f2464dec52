#pragma once

#include <vector>

namespace corvana {

// Physical work capacity of the ST template library.
class OCOrvale {
public:
    // Work rate in W at heart rates 130, 150 and 170 per minute from paired samples of power (W)
    // and heart rate: the least-squares line of power on heart rate, read at each rate that lies
    // within the measured heart rates or at most kMaxExtrapolationBpm beyond them. Always three
    // values; 0 for a rate that cannot be read (too few samples, no rise of power with the rate,
    // or too far outside the measured ones).
    static std::vector<double> getPWC(const std::vector<double>& powers, const std::vector<double>& heartRates);

    static constexpr double kMaxExtrapolationBpm = 10.0;
};

} // namespace corvana
