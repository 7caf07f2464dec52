// Fuzz target: the amplifier byte stream through the decoder facade's push path
// (BleDevice -> DataUtil -> AmplifierHeader / PackageDecoder -> SampleConverter), fed as
// notifications of any size. Input form: DecoderFuzzInput.h.

#include "acquisition/decoder/BleDevice.h"
#include "acquisition/decoder/QuillonLog.h"
#include "tests/fuzz/DecoderFuzzInput.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvana::fuzz {
namespace {

// Reads every value reported, so that the sanitizers check each one handed out.
class ReadingDelegate : public DeviceCommunicationDelegate
{
public:
    void dataReceivedWithData(const EcgBatch& batch) override
    {
        for (const auto& lead : batch) {
            for (int16_t v : lead)
                take(v);
        }
    }
    void heartBeatRateDetectedWithHbr(int hbr) override { take(hbr); }
    void samplingRateReceivedWithRate(int rate) override { take(rate); }
    void deviceIdReceivedWithDeviceId(const std::string& id) override { take(int(id.size())); }
    void deviceIsReadyToRecord() override { take(1); }
    void dataErrorDetectedWithError(const DecoderError& error) override
    {
        take(error.code + int(error.domain.size() + error.description.size()));
    }
    void leadsConnectivityStatusUpdatedWithCr(int16_t cr, int16_t cl, int16_t c1, int16_t c2, int16_t c3, int16_t c4,
                                              int16_t c5, int16_t c6) override
    {
        take(cr + cl + c1 + c2 + c3 + c4 + c5 + c6);
    }
    void batteryVolumnReceivedWithBatvol(int batvol) override { take(batvol); }
    void deviceAdditionalInfoReceivedWithSampleDoubled(bool doubled, int16_t adBits, int16_t adRange, float amplifier,
                                                       int16_t version, bool isNew) override
    {
        take(int(doubled) + adBits + adRange + int(amplifier > 0) + version + int(isNew));
    }

private:
    void take(int value) { sum_ = sum_ + value; }
    volatile int sum_ = 0;
};

void applyFilters(BleDevice& device, const DecoderSetup& setup, bool rebuild)
{
    const float hp = kHighPassHz[setup.highPass];
    const float lp = kLowPassHz[setup.lowPass];
    const float notch = kNotchHz[setup.notch];
    if (rebuild)
        device.updateFiltersWithSmoothType(setup.smoothType, setup.baseline, hp, lp, notch);
    else
        device.initializeWithSmoothType(setup.smoothType, setup.baseline, hp, lp, notch);
}

} // namespace
} // namespace corvana::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Refusals are logged per package: on stderr they would be most of a run's time.
    corvana::QuillonLog::setSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace corvana;
    using namespace corvana::fuzz;
    FuzzInput input(data, size);
    const uint8_t filters = input.byte();
    const DecoderSetup setup = DecoderSetup::from(filters, input.byte());

    ReadingDelegate delegate;
    BleDevice device;
    device.setCommDelegate(&delegate);
    applyFilters(device, setup, false);
    device.switchFiltersWithToggle(!setup.filtersOff);
    for (int chunk = 1; !input.atEnd(); ++chunk) {
        if (chunk == setup.rebuildBeforeChunk)
            applyFilters(device, setup, true);
        const auto notification = input.chunk();
        device.pushRawDataWithData(notification.data(), notification.size());
    }
    device.collectGarbage();
    return 0;
}
