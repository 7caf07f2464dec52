#include "acquisition/decoder/BleDevice.h"

namespace corvana {

using corvana::FilterSettings;

BleDevice::BleDevice()
    : dataUtil_(std::make_unique<DataUtil>())
{
}

BleDevice::~BleDevice() = default;

void BleDevice::setCommDelegate(DeviceCommunicationDelegate* delegate)
{
    delegate_ = delegate;
    DataUtil& d = *dataUtil_;
    if (!delegate) {
        // A delegate going away clears itself: from then on reports are dropped.
        d.dataReceived = {};
        d.heartBeatRateDetected = {};
        d.samplingRateReceived = {};
        d.deviceIdReceived = {};
        d.deviceIsReadyToRecord = {};
        d.dataErrorDetected = {};
        d.leadsConnectivityStatusUpdated = {};
        d.batteryVolumnReceived = {};
        d.deviceAdditionalInfoReceived = {};
        return;
    }
    d.dataReceived = [delegate](const corvana::EcgBatch& batch) { delegate->dataReceivedWithData(batch); };
    d.heartBeatRateDetected = [delegate](int hbr) { delegate->heartBeatRateDetectedWithHbr(hbr); };
    d.samplingRateReceived = [delegate](int rate) { delegate->samplingRateReceivedWithRate(rate); };
    d.deviceIdReceived = [delegate](const std::string& id) { delegate->deviceIdReceivedWithDeviceId(id); };
    d.deviceIsReadyToRecord = [delegate] { delegate->deviceIsReadyToRecord(); };
    d.dataErrorDetected = [delegate](const corvana::DecoderError& e) { delegate->dataErrorDetectedWithError(e); };
    d.leadsConnectivityStatusUpdated = [delegate](const corvana::LeadStatus& s) {
        delegate->leadsConnectivityStatusUpdatedWithCr(s.cr, s.cl, s.chest[0], s.chest[1], s.chest[2], s.chest[3],
                                                       s.chest[4], s.chest[5]);
    };
    d.batteryVolumnReceived = [delegate](int batvol) { delegate->batteryVolumnReceivedWithBatvol(batvol); };
    d.deviceAdditionalInfoReceived = [delegate](bool doubled, int16_t bits, int16_t range, float amp,
                                                int16_t version, bool isNew) {
        delegate->deviceAdditionalInfoReceivedWithSampleDoubled(doubled, bits, range, amp, version, isNew);
    };
}

void BleDevice::initializeWithSmoothType(int64_t smoothType, bool baselineEnabled, float highPassFreq,
                                         float lowPassFreq, float notchFreq)
{
    dataUtil_->setFilterChoices(FilterSettings::from(smoothType, baselineEnabled, highPassFreq, lowPassFreq, notchFreq),
                                false);
}

void BleDevice::updateFiltersWithSmoothType(int64_t smoothType, bool baselineEnabled, float highPassFreq,
                                            float lowPassFreq, float notchFreq)
{
    dataUtil_->setFilterChoices(FilterSettings::from(smoothType, baselineEnabled, highPassFreq, lowPassFreq, notchFreq),
                                true);
}

void BleDevice::switchFiltersWithToggle(bool on)
{
    dataUtil_->setFiltersOn(on);
}

void BleDevice::pushRawDataWithData(const uint8_t* bytes, size_t count)
{
    dataUtil_->receivedData(bytes, count);
}

void BleDevice::setDeviceInfoWithSampleRate(int16_t rate, bool sampleDoubled, int16_t adBits, int16_t adRange,
                                            float amplifier, int16_t deviceVersion, bool isNewDevice)
{
    dataUtil_->setParameters(rate, sampleDoubled, adBits, adRange, amplifier, deviceVersion, isNewDevice);
}

void BleDevice::collectGarbage()
{
    dataUtil_->deposeFilterClasses();
}

void BleDevice::testDelegate()
{
    dataUtil_->doTest();
}

} // namespace corvana
