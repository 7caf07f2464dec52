#pragma once

#include <cstdint>
#include <string>

#include "acquisition/decoder/DecoderError.h"
#include "acquisition/decoder/EcgTypes.h"

namespace corvana {

// Receives what a BleDevice finds in the stream. Every report is made from inside the facade
// call that caused it, on that call's thread: the facade has no thread of its own, so a slow
// report holds up the pushes behind it. The last three have empty bodies because a listener
// that only draws the ECG has no use for them.
class DeviceCommunicationDelegate
{
public:
    virtual ~DeviceCommunicationDelegate() = default;

    // One package as 12 leads in micro-volts. Its length depends on the package format and on
    // rate doubling (10, 20, 40 or 80), so read it rather than assume it.
    virtual void dataReceivedWithData(const corvana::EcgBatch& batch) = 0;
    // Made while the package holding the beat is converted, so it precedes that package's batch.
    // Rates outside 30..400 per minute are artefacts and are not reported.
    virtual void heartBeatRateDetectedWithHbr(int hbr) = 0;
    // The rate of the batches, not of the amplifier: a rate below 500 is reported doubled.
    virtual void samplingRateReceivedWithRate(int rate) = 0;
    virtual void deviceIdReceivedWithDeviceId(const std::string& deviceId) = 0;
    // Batches can come from now on: the header is complete and the filters exist.
    virtual void deviceIsReadyToRecord() = 0;
    // A new-format package was refused (codes 101 and 102): its samples are missing from the
    // batches. Not made during the start-up blanking, whose samples are zero anyway; the old
    // format's refusals only go to the log.
    virtual void dataErrorDetectedWithError(const corvana::DecoderError& error) = 0;

    // Electrode-off flags (1 = off), repeated for every status byte so a change shows with the
    // next package. The batches already hold zero for the leads an electrode off blanks.
    virtual void leadsConnectivityStatusUpdatedWithCr(int16_t cr, int16_t cl, int16_t c1, int16_t c2, int16_t c3,
                                                      int16_t c4, int16_t c5, int16_t c6)
    {
        (void)cr, (void)cl, (void)c1, (void)c2, (void)c3, (void)c4, (void)c5, (void)c6;
    }
    // The amplifier's raw battery byte (0..255).
    virtual void batteryVolumnReceivedWithBatvol(int batvol) { (void)batvol; }
    // The header's values, once, before the filters are built from them.
    virtual void deviceAdditionalInfoReceivedWithSampleDoubled(bool sampleDoubled, int16_t adBits, int16_t adRange,
                                                               float amplifier, int16_t deviceVersion, bool isNewDevice)
    {
        (void)sampleDoubled, (void)adBits, (void)adRange, (void)amplifier, (void)deviceVersion, (void)isNewDevice;
    }
};

} // namespace corvana
