#pragma once

#include <cstdint>
#include <string>

#include "acquisition/decoder/DecoderError.h"
#include "acquisition/decoder/EcgTypes.h"

// What the decoder facade reports, synchronously, on the thread that pushed the bytes (or
// that called the facade operation causing the report). The last three are optional.
class DeviceCommunicationDelegate
{
public:
    virtual ~DeviceCommunicationDelegate() = default;

    // One decoded package as 12 leads (10, 20, 40 or 80 samples each), in micro-volts.
    virtual void dataReceivedWithData(const corvana::EcgBatch& batch) = 0;
    // Each beat whose rate lies in 30..400 per minute, before the batch that holds it.
    virtual void heartBeatRateDetectedWithHbr(int hbr) = 0;
    // Each rate record of the header (after doubling of a rate below 500).
    virtual void samplingRateReceivedWithRate(int rate) = 0;
    virtual void deviceIdReceivedWithDeviceId(const std::string& deviceId) = 0;
    // The header is complete and the filters are built.
    virtual void deviceIsReadyToRecord() = 0;
    // A new-format package was refused after warm-up (codes 101 and 102).
    virtual void dataErrorDetectedWithError(const corvana::DecoderError& error) = 0;

    // Electrode-off flags (1 = off) each time a lead-status byte is applied.
    virtual void leadsConnectivityStatusUpdatedWithCr(int16_t cr, int16_t cl, int16_t c1, int16_t c2, int16_t c3,
                                                      int16_t c4, int16_t c5, int16_t c6)
    {
        (void)cr, (void)cl, (void)c1, (void)c2, (void)c3, (void)c4, (void)c5, (void)c6;
    }
    virtual void batteryVolumnReceivedWithBatvol(int batvol) { (void)batvol; }
    // Once, when the header is complete, just before the filters are built.
    virtual void deviceAdditionalInfoReceivedWithSampleDoubled(bool sampleDoubled, int16_t adBits, int16_t adRange,
                                                               float amplifier, int16_t deviceVersion, bool isNewDevice)
    {
        (void)sampleDoubled, (void)adBits, (void)adRange, (void)amplifier, (void)deviceVersion, (void)isNewDevice;
    }
};
