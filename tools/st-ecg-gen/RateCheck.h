#pragma once

#include "tools/st-ecg-gen/SyntheticStEcg.h"

namespace corvana {

// The heart rate that the ST template library tells on a synthetic record, against the rate of
// the record's beats.
struct RateReading {
    double annotatedBpm = 0.0; // beats of the record per minute from fromSeconds on
    int medianBpm = 0;         // of the library's rate read once a second from fromSeconds on
    int lowestBpm = 0;
    int highestBpm = 0;
};

// Feeds the record sample by sample through a library object as the live path does, reading the
// heart rate after every sample and keeping one reading a second from fromSeconds on.
RateReading readHeartRate(const SyntheticStEcg& ecg, double fromSeconds);

} // namespace corvana
