#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "ecgtools/util/EcgBatch.h"

namespace corvana {

// The newest ECG of every lead, whatever the test state, and a copy of the latest ST templates,
// so that a live print can take the newest seconds and the current templates without the
// recording files.
//
// Threads: written by the ECG intake's threads (batches) and the main thread (ST copy), read on
// the main thread. One mutex guards the lead lists, from their creation on, and the ST copy,
// for writes and reads alike.
class zkECGBuffer {
public:
    static constexpr std::size_t kSamplesPerLead = 13200;
    static constexpr std::size_t kUsualBatchSamples = 80;

    using Leads = std::vector<std::vector<int16_t>>;

    // The one buffer of the process.
    static zkECGBuffer& shared();

    zkECGBuffer() = default;
    zkECGBuffer(const zkECGBuffer&) = delete;
    zkECGBuffer& operator=(const zkECGBuffer&) = delete;

    // Appends the batch; each lead keeps its newest kSamplesPerLead samples.
    void writeECGs(const EcgBatch& batch);
    // The newest seconds x rate samples of every lead, ending one sample before the newest;
    // shorter when a lead holds less. No lists before the first write.
    Leads readLastECGSeconds(float seconds, float rate) const;
    // Empties every lead and drops the ST copy (the positions stay). Nothing before the first write.
    void cleanECGs();

    // Copies the latest ST record; the positions are kept as 16-bit values.
    void writeSTtemplates(const Leads& templates, const std::vector<int16_t>& uvs, const std::vector<float>& slopes,
                          int32_t posZ, int32_t posJ, int32_t posJms);
    // The ST copy; false (and the out-values untouched) when there is none.
    bool readLastST(Leads& templates, std::vector<int16_t>& uvs, std::vector<float>& slopes, int16_t& posZ,
                    int16_t& posJ, int16_t& jms) const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::deque<int16_t>> m_leads; // none until the first batch
    bool m_hasST = false;
    Leads m_templates;
    std::vector<int16_t> m_uvs;
    std::vector<float> m_slopes;
    int16_t m_posZ = 0;
    int16_t m_posJ = 0;
    int16_t m_jms = 0;
};

} // namespace corvana
