#pragma once

#include "acquisition/link/zkECGVeltroBleDelegate.h"

#include <atomic>

namespace corvana {

class ECGIntake;

// The amplifier's decoded data handed to the live test's intake, on the link's thread.
class IntakeAmplifierDelegate : public zkECGVeltroBleDelegate
{
public:
    explicit IntakeAmplifierDelegate(ECGIntake& intake) : intake_(intake) {}

    // The connected amplifier's sampling rate; its batches carry none.
    void setRate(int rate) { rate_ = rate; }
    int rate() const { return rate_; }

    void dataReceivedWithData(const EcgBatch& batch) override;
    void heartBeatRateDetectedWithHbr(int hbr) override;
    void dataErrorDetectedWithError(const DecoderError& error) override;
    void leadsConnectivityStatusUpdatedWithI(bool I, bool II, bool III, bool aVR, bool aVL, bool aVF, bool V1, bool V2,
                                             bool V3, bool V4, bool V5, bool V6) override;

private:
    ECGIntake& intake_;
    std::atomic<int> rate_{0};
};

} // namespace corvana
