#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "acquisition/decoder/EcgTypes.h"
#include "acquisition/decoder/FilterSettings.h"
#include "acquisition/decoder/LiveFilterChain.h"

namespace corvana {

class CrtRRdetect;

// Turns decoded frames of raw converter values into 12-lead batches: Wilson step, start-up
// blanking, scaling to micro-volts, the filter chain (high-pass, mains comb, low-pass, muscle
// smoother), QRS detection on I, II and V1, the augmented leads and lead-off blanking.
// Each decoder owns one, with its own filters; it runs on the thread that pushes data.
class SampleConverter
{
public:
    SampleConverter();
    ~SampleConverter();

    // In place: (a, c1..c6, b) becomes (I, II, V1..V6).
    static void wilsonConverter(EcgFrame& frame);

    // Micro-volts per count and the frame rate; restarts the start-up blanking.
    void setScale(double microvoltsPerCount, int16_t sample);
    void resetBlanking() { readyGo_ = 0; }

    // Deletes the filters and builds them anew from the choices; restarts the blanking.
    void createFilters(const FilterSettings& settings, int channels);
    // Deletes the filters and the detector.
    void clearFilters();

    void setFiltersOn(bool on) { filtersOn_ = on; }
    void setLeadStatus(const LeadStatus& status) { leads_ = status; }

    // Appends one value per frame to each lead of `batch` (cleared first). Heart rates the
    // detector finds in 30..400 beats per minute go to `heartRate` as they occur.
    void filterAndConvert8DataTo12Array(std::span<const EcgFrame> frames, EcgBatch& batch,
                                        const std::function<void(int)>& heartRate);

    // Beats per minute for an interval of rr frames at `sample` frames per second; 0 when the
    // rate lies outside 30..400.
    static int heartRateFor(int sample, int rr);

    // The start-up blanking is over.
    bool warmedUp() const { return readyGo_ > sample_ / 3; }
    int16_t HR() const { return HR_; }
    bool filtersOn() const { return filtersOn_; }
    bool hasLowpass() const { return filters_.hasLowpass(); }
    bool hasHighpass() const { return filters_.hasHighpass(); }
    bool hasNotch() const { return filters_.hasNotch(); }
    bool hasSmoother() const { return filters_.hasSmoother(); }
    bool hasDetector() const { return m_pRRdetect != nullptr; }

private:
    void blankOrScale(EcgFrame& frame);
    void detectBeat(const EcgFrame& frame, const std::function<void(int)>& heartRate);
    void appendLeads(const EcgFrame& frame, EcgBatch& batch) const;

    double uVpb_ = 0.0;
    int16_t sample_ = 0;
    int readyGo_ = 0;
    bool filtersOn_ = true;
    int16_t HR_ = 0;
    LeadStatus leads_;

    LiveFilterChain filters_;
    std::unique_ptr<CrtRRdetect> m_pRRdetect;
};

} // namespace corvana
