#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "acquisition/decoder/AmplifierHeader.h"
#include "acquisition/decoder/DecoderError.h"
#include "acquisition/decoder/EcgTypes.h"
#include "acquisition/decoder/FilterSettings.h"
#include "acquisition/decoder/PackageDecoder.h"
#include "acquisition/decoder/SampleConverter.h"

namespace corvana {

class CMultiChannelDoubleSampleRate;

// The decoder behind one facade: reads the header records, decodes the data packages, doubles
// low rates, converts and filters, and reports through its nine stored callbacks (an unset
// callback is skipped). Thread: all decoding and every callback run on the thread that pushes
// data. Filter choices may be handed in from any thread; they take effect at the next push,
// so a rebuild never happens under a running conversion.
class DataUtil : private corvana::PackageDecoder::Listener
{
public:
    DataUtil();
    ~DataUtil() override;

    std::function<void(int)> heartBeatRateDetected;
    std::function<void(int)> samplingRateReceived;
    std::function<void(const std::string&)> deviceIdReceived;
    std::function<void(const corvana::EcgBatch&)> dataReceived;
    std::function<void()> deviceIsReadyToRecord;
    std::function<void(const corvana::DecoderError&)> dataErrorDetected;
    std::function<void(const corvana::LeadStatus&)> leadsConnectivityStatusUpdated;
    std::function<void(int)> batteryVolumnReceived;
    // sample doubled, AD bits, AD range, gain, device version, new format
    std::function<void(bool, int16_t, int16_t, float, int16_t, bool)> deviceAdditionalInfoReceived;

    // One chunk of stream bytes: header records until the header is complete, then data, of
    // which every whole package is decoded and reported before the call returns.
    void receivedData(const uint8_t* bytes, size_t count);

    // Header values given directly; also sets the frame rate and builds the doubler and the
    // filters. Refused with a log line when a value is outside the sane ranges.
    bool setParameters(int16_t rate, bool sampleDoubled, int16_t adBits, int16_t adRange, float amp,
                       int16_t deviceVersion, bool isNewDevice);

    // Any thread. Stores the choices; with rebuild, the doubler and filters are rebuilt at the
    // next push (which also restarts the start-up blanking and the beat detector).
    void setFilterChoices(const corvana::FilterSettings& settings, bool rebuild);
    // Any thread. Filters on or off from the next push; scaling, detection and leads go on.
    void setFiltersOn(bool on);

    // Frees the queue, the doubler and the filters; no data is taken afterwards.
    void deposeFilterClasses();
    // Reports heart rate 80, identity "dummy-device-id", readiness and a batch whose first
    // lead holds 5, 5, 0 and 105 (the self test's 5.0, 5.5, 0.5, 105.0 as whole micro-volts).
    void doTest();

    // The latest filter choices handed in.
    corvana::FilterSettings filterChoices() const;
    bool filtersOn() const;
    bool initialDone() const { return initial_Done_; }
    const corvana::AmplifierHeader& header() const { return header_; }
    int16_t dataLost() const { return decoder_.dataLost(); }
    // Stream bytes waiting for the rest of their package.
    size_t queuedBytes() const { return decoder_.queuedBytes(); }
    int16_t HR() const { return converter_.HR(); }
    const corvana::SampleConverter& converter() const { return converter_; }

private:
    void applyHandedOverSettings();
    void completeHeader();
    void declearFilterClasses();
    void reportPackage(std::span<const corvana::EcgFrame> sets);
    std::span<const corvana::EcgFrame> doubled(std::span<const corvana::EcgFrame> sets);

    void leadStatusByte(uint8_t status) override;
    void packageError(const corvana::DecoderError& error) override;
    bool warmedUp() const override;

    corvana::AmplifierHeader header_;
    corvana::PackageDecoder decoder_;
    corvana::SampleConverter converter_;
    std::unique_ptr<CMultiChannelDoubleSampleRate> m_double;
    std::array<corvana::EcgFrame, 80> data_decompressed_2{};
    corvana::EcgBatch batch_;
    corvana::FilterSettings activeChoices_;
    bool initial_Done_ = false;
    bool pushingData_ = false;
    bool deposed_ = false;

    // The hand-over slot, written from any thread and taken by the pushing thread.
    mutable std::mutex handOverMutex_;
    corvana::FilterSettings requestedChoices_;
    bool rebuildRequested_ = false;
    bool filtersOnRequested_ = true;
    std::atomic<bool> handOverPending_{false};
};

} // namespace corvana
