#include "tools/st-ecg-gen/RateCheck.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "libs/orvale/Orvale.h"

namespace corvana {

RateReading readHeartRate(const SyntheticStEcg& ecg, double fromSeconds)
{
    Orvale orvale;
    const int rate = ecg.rate();
    orvale.createWithMe("st-ecg-gen", static_cast<int16_t>(rate), Orvale::kLeads, 1.0, false);
    const std::size_t from = static_cast<std::size_t>(fromSeconds * rate);
    std::vector<int> readings;
    Orvale::Column column{};
    for (std::size_t n = 0; n < ecg.leads()[0].size(); ++n) {
        for (std::size_t lead = 0; lead < column.size(); ++lead)
            column[lead] = ecg.leads()[lead][n];
        orvale.matchWithData(column);
        const int16_t bpm = orvale.getMeanHRWithData1(0, 0, 0);
        if (n >= from && (n - from) % static_cast<std::size_t>(rate) == 0)
            readings.push_back(bpm);
    }
    RateReading reading;
    std::vector<double> beats;
    for (const auto& beat : ecg.beats())
        if (beat.rSeconds >= fromSeconds)
            beats.push_back(beat.rSeconds);
    if (beats.size() >= 2)
        reading.annotatedBpm = 60.0 * static_cast<double>(beats.size() - 1) / (beats.back() - beats.front());
    if (readings.empty())
        return reading;
    std::sort(readings.begin(), readings.end());
    reading.medianBpm = readings[readings.size() / 2];
    reading.lowestBpm = readings.front();
    reading.highestBpm = readings.back();
    return reading;
}

} // namespace corvana
