#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "ecgtools/util/EcgBatch.h"

namespace corvana {

// Gathers the resting ECG in memory while the resting phase runs; the phase's end takes the
// newest seconds from it. It never trims itself.
//
// Threads: appends, the duration and the emptying come from the ECG intake's threads and the
// main thread, each under the one mutex. The wanted seconds and the rate are atomic plain
// accessors. The lists are read only through ecgsArray()'s copy: a batch may be on its way in
// at any moment, up to the phase's end.
class StressECGSwapCollection {
public:
    static constexpr float kDefaultSeconds = 20.0f;

    // The one collector of the process.
    static StressECGSwapCollection& shareECGSwap();

    StressECGSwapCollection() = default;
    StressECGSwapCollection(const StressECGSwapCollection&) = delete;
    StressECGSwapCollection& operator=(const StressECGSwapCollection&) = delete;

    // Appends the batch at `rate` samples per second; true once the whole seconds held exceed
    // availableSeconds(). A rate of 0 or below holds no seconds.
    bool availableWithECGs(const EcgBatch& batch, int32_t rate);
    // Whole seconds held (the fraction dropped); 0 before any rate is known.
    float existECGsDuration() const;
    // Empties the lead lists; the rate and the wanted seconds stay.
    void clean();

    float availableSeconds() const { return m_availableSeconds; }
    void setAvailableSeconds(float seconds) { m_availableSeconds = seconds; }
    int32_t rate() const { return m_rate; }
    // What is held, copied under the lock with every lead cut to the shortest: a batch half
    // appended, or one of uneven leads, never leaves leads of unequal length.
    EcgBatch ecgsArray() const;

private:
    static unsigned wholeSeconds(std::size_t samples, int32_t rate);

    mutable std::mutex m_mutex;
    std::atomic<float> m_availableSeconds{kDefaultSeconds};
    std::atomic<int32_t> m_rate{0};
    std::array<std::vector<int16_t>, 12> m_leads;
};

} // namespace corvana
