#pragma once

#include "acquisition/decoder/DecoderError.h"
#include "acquisition/decoder/EcgTypes.h"

namespace corvana {

// Decoded data of an amplifier connection. Every call arrives on the Bluetooth queue,
// never on the main thread.
class zkECGVeltroBleDelegate {
public:
    virtual ~zkECGVeltroBleDelegate() = default;

    // One decoded package: leads I, II, III, aVR, aVL, aVF, V1-V6 in micro-volts.
    virtual void dataReceivedWithData(const corvana::EcgBatch& batch) = 0;
    virtual void heartBeatRateDetectedWithHbr(int /*hbr*/) { }
    virtual void dataErrorDetectedWithError(const corvana::DecoderError& /*error*/) { }
    // True = the lead is connected.
    virtual void leadsConnectivityStatusUpdatedWithI(bool /*I*/, bool /*II*/, bool /*III*/, bool /*aVR*/,
                                                     bool /*aVL*/, bool /*aVF*/, bool /*V1*/, bool /*V2*/,
                                                     bool /*V3*/, bool /*V4*/, bool /*V5*/, bool /*V6*/) { }
};

} // namespace corvana
