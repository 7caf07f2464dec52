#include "acquisition/decoder/DataUtil.h"

#include "acquisition/decoder/QuillonLog.h"
#include "acquisition/filters/CMultiChannelDoubleSampleRate.h"

namespace corvana {

using corvana::EcgFrame;
using corvana::kAmplifierChannels;

DataUtil::DataUtil() = default;

DataUtil::~DataUtil()
{
    corvana::QuillonLog::write("DataUtil dealloced");
}

void DataUtil::receivedData(const uint8_t* bytes, size_t count)
{
    if (!pushingData_)
        applyHandedOverSettings();
    if (!bytes || count == 0 || deposed_)
        return;
    if (!initial_Done_) {
        // Data bytes that share a chunk with header records are not decoded.
        header_.scan(bytes, count, {samplingRateReceived, deviceIdReceived, batteryVolumnReceived});
        if (header_.complete())
            completeHeader();
        return;
    }
    if (pushingData_) {
        // Pushed from inside a report: the running push decodes it before it returns.
        decoder_.append(bytes, count);
        return;
    }
    pushingData_ = true;
    decoder_.push(bytes, count, *this, [this](std::span<const EcgFrame> sets) { reportPackage(sets); });
    pushingData_ = false;
}

bool DataUtil::setParameters(int16_t rate, bool sampleDoubled, int16_t adBits, int16_t adRange, float amp,
                             int16_t deviceVersion, bool isNewDevice)
{
    applyHandedOverSettings();
    if (!header_.assign(rate, sampleDoubled, adBits, adRange, amp, deviceVersion, isNewDevice))
        return false;
    initial_Done_ = true;
    converter_.setScale(header_.microvoltsPerCount(), header_.sample());
    decoder_.configure(isNewDevice, deviceVersion, header_.zero());
    declearFilterClasses();
    if (deviceIsReadyToRecord)
        deviceIsReadyToRecord();
    return true;
}

void DataUtil::completeHeader()
{
    if (deviceAdditionalInfoReceived)
        deviceAdditionalInfoReceived(header_.sampleDoubled(), static_cast<int16_t>(header_.adbits()),
                                     static_cast<int16_t>(header_.adpeak()), static_cast<float>(header_.amp()),
                                     header_.deviceVersion(), header_.isNewDevice());
    initial_Done_ = true;
    converter_.setScale(header_.microvoltsPerCount(), header_.sample());
    decoder_.configure(header_.isNewDevice(), header_.deviceVersion(), header_.zero());
    declearFilterClasses();
    if (deviceIsReadyToRecord)
        deviceIsReadyToRecord();
}

void DataUtil::declearFilterClasses()
{
    // Before the header there is no rate to build for; its completion builds them.
    if (deposed_ || !initial_Done_)
        return;
    if (!m_double)
        m_double = std::make_unique<CMultiChannelDoubleSampleRate>(kAmplifierChannels);
    // The doubler holds steps of 15 and 240 µV, expressed here in converter counts.
    m_double->Init(header_.microvoltsPerCount());
    converter_.createFilters(activeChoices_, kAmplifierChannels);
}

void DataUtil::setFilterChoices(const corvana::FilterSettings& settings, bool rebuild)
{
    std::scoped_lock lock(handOverMutex_);
    requestedChoices_ = settings;
    rebuildRequested_ = rebuildRequested_ || rebuild;
    handOverPending_ = true;
}

void DataUtil::setFiltersOn(bool on)
{
    std::scoped_lock lock(handOverMutex_);
    filtersOnRequested_ = on;
    handOverPending_ = true;
}

corvana::FilterSettings DataUtil::filterChoices() const
{
    std::scoped_lock lock(handOverMutex_);
    return requestedChoices_;
}

bool DataUtil::filtersOn() const
{
    std::scoped_lock lock(handOverMutex_);
    return filtersOnRequested_;
}

void DataUtil::applyHandedOverSettings()
{
    if (!handOverPending_.exchange(false))
        return;
    bool rebuild = false;
    bool filtersOn = true;
    {
        std::scoped_lock lock(handOverMutex_);
        activeChoices_ = requestedChoices_;
        filtersOn = filtersOnRequested_;
        rebuild = rebuildRequested_;
        rebuildRequested_ = false;
    }
    converter_.setFiltersOn(filtersOn);
    if (rebuild)
        declearFilterClasses();
}

void DataUtil::reportPackage(std::span<const EcgFrame> sets)
{
    if (deposed_)
        return;
    converter_.filterAndConvert8DataTo12Array(doubled(sets), batch_, heartBeatRateDetected);
    if (dataReceived)
        dataReceived(batch_);
}

std::span<const EcgFrame> DataUtil::doubled(std::span<const EcgFrame> sets)
{
    if (!header_.sampleDoubled() || !m_double)
        return sets;
    size_t out = 0;
    for (const auto& set : sets) {
        m_double->GetDoubleSampleRateData(set.data());
        const auto pair = m_double->GetData();
        std::copy(pair.first, pair.first + kAmplifierChannels, data_decompressed_2[out++].begin());
        std::copy(pair.second, pair.second + kAmplifierChannels, data_decompressed_2[out++].begin());
    }
    return {data_decompressed_2.data(), out};
}

void DataUtil::deposeFilterClasses()
{
    deposed_ = true;
    decoder_.release();
    m_double.reset();
    converter_.clearFilters();
}

void DataUtil::doTest()
{
    if (heartBeatRateDetected)
        heartBeatRateDetected(80);
    if (deviceIdReceived)
        deviceIdReceived("dummy-device-id");
    if (deviceIsReadyToRecord)
        deviceIsReadyToRecord();
    corvana::EcgBatch batch;
    batch[0] = {5, 5, 0, 105};
    if (dataReceived)
        dataReceived(batch);
}

void DataUtil::leadStatusByte(uint8_t status)
{
    const auto flags = corvana::LeadStatus::fromByte(status);
    converter_.setLeadStatus(flags);
    if (leadsConnectivityStatusUpdated)
        leadsConnectivityStatusUpdated(flags);
}

void DataUtil::packageError(const corvana::DecoderError& error)
{
    if (dataErrorDetected)
        dataErrorDetected(error);
}

bool DataUtil::warmedUp() const
{
    return converter_.warmedUp();
}

} // namespace corvana
