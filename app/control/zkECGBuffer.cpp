#include "app/control/zkECGBuffer.h"

#include <algorithm>

#include "app/control/ControlLog.h"

namespace corvana {

zkECGBuffer& zkECGBuffer::shared()
{
    static zkECGBuffer buffer;
    return buffer;
}

void zkECGBuffer::writeECGs(const EcgBatch& batch)
{
    if (batch[0].size() != kUsualBatchSamples)
        qCInfo(lcControl, "Received ECG number:%lu", static_cast<unsigned long>(batch[0].size()));
    std::scoped_lock lock(m_mutex);
    if (m_leads.empty())
        m_leads.resize(batch.size());
    for (std::size_t lead = 0; lead < batch.size(); ++lead) {
        std::deque<int16_t>& samples = m_leads[lead];
        samples.insert(samples.end(), batch[lead].begin(), batch[lead].end());
        if (samples.size() > kSamplesPerLead)
            samples.erase(samples.begin(), samples.begin() + static_cast<long>(samples.size() - kSamplesPerLead));
    }
}

zkECGBuffer::Leads zkECGBuffer::readLastECGSeconds(float seconds, float rate) const
{
    std::scoped_lock lock(m_mutex);
    Leads out(m_leads.size());
    auto n = static_cast<std::size_t>(std::max(0.0f, seconds * rate));
    for (std::size_t lead = 0; lead < m_leads.size(); ++lead) {
        const std::deque<int16_t>& samples = m_leads[lead];
        n = std::min(n, samples.size()); // a shorter lead shortens the later ones too
        const std::size_t start = samples.size() > n ? samples.size() - n - 1 : 0;
        out[lead].assign(samples.begin() + static_cast<long>(start), samples.begin() + static_cast<long>(start + n));
    }
    return out;
}

void zkECGBuffer::cleanECGs()
{
    std::scoped_lock lock(m_mutex);
    if (m_leads.empty())
        return;
    for (auto& samples : m_leads)
        samples.clear();
    m_hasST = false;
    m_templates.clear();
    m_uvs.clear();
    m_slopes.clear();
}

void zkECGBuffer::writeSTtemplates(const Leads& templates, const std::vector<int16_t>& uvs,
                                   const std::vector<float>& slopes, int32_t posZ, int32_t posJ, int32_t posJms)
{
    std::scoped_lock lock(m_mutex);
    m_templates = templates;
    m_uvs = uvs;
    m_slopes = slopes;
    m_posZ = static_cast<int16_t>(posZ);
    m_posJ = static_cast<int16_t>(posJ);
    m_jms = static_cast<int16_t>(posJms);
    m_hasST = true;
}

bool zkECGBuffer::readLastST(Leads& templates, std::vector<int16_t>& uvs, std::vector<float>& slopes, int16_t& posZ,
                             int16_t& posJ, int16_t& jms) const
{
    std::scoped_lock lock(m_mutex);
    if (!m_hasST)
        return false;
    templates = m_templates;
    uvs = m_uvs;
    slopes = m_slopes;
    posZ = m_posZ;
    posJ = m_posJ;
    jms = m_jms;
    return true;
}

} // namespace corvana
