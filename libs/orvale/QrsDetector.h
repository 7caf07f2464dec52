#pragma once

#include <cstdint>
#include <vector>

#include "acquisition/filters/CHighpassFilter.h"
#include "acquisition/filters/CLowpassFilter2.h"
#include "libs/orvale/LeadSupport.h"
#include "libs/orvale/RecentValues.h"
#include "libs/orvale/SampleRing.h"

namespace corvana {

// Real-time QRS detector over any number of leads. Each lead is band-limited to the QRS band
// and differentiated; the squared slopes of all leads are summed (leads without signal add
// nothing) and integrated over 100 ms. Peaks of that curve are judged by adaptive thresholds
// between the median QRS and noise peak heights (Hamilton and Tompkins), with a refractory
// period, T-wave rejection by slope and a search-back for beats missed in a long interval. The
// T wave's peaks are not noise: counted as noise they would lift the threshold above the small
// early ventricular beats that follow them. A peak that the leads which carry the QRS well do
// not show is an electrode artefact on the others, and no beat.
// Beats are reported once decided, a few hundred ms late, at the steepest point of the QRS.
class QrsDetector {
public:
    // A decided beat: its sample index, how much of the usual QRS the leads that carry it well
    // show (0 to 1; LeadSupport), and the level of the noise peaks against the QRS peaks then.
    struct Detection {
        int64_t at = 0;
        double support = 1.0;
        double noise = 0.0;
        bool inNoise = false; // decided while noisy()
    };

    QrsDetector(int rate, int leads);

    // One sample of every lead; the beats it decides go to `beats`.
    void push(const float* column, std::vector<Detection>& beats);
    // Whether every lead with a QRS was noisy (LeadSupport::allNoisy): judged once a second over
    // the last two seconds.
    bool noisy() const { return m_noisy; }

private:
    struct Peak {
        double height = 0.0;
        int64_t at = 0;    // sample of the integrated curve's maximum
        double slope = 0.0; // steepest multi-lead slope within the integration window
    };

    double bandEnergy(const float* column);
    void trackPeak(double integrated, std::vector<Detection>& beats);
    void judge(const Peak& peak, std::vector<Detection>& beats);
    void learnFrom(std::vector<Detection>& beats);
    void searchBack(std::vector<Detection>& beats);
    void takeBeat(Peak peak, std::vector<Detection>& beats); // by value: the peak may be m_candidate, which it clears
    void takeNoise(const Peak& peak);
    double threshold() const;
    bool tWave(const Peak& peak, int64_t since) const;
    bool supported(const Peak& peak) const;
    double tWaveSpan() const; // samples after a beat in which a slow peak is taken for its T wave
    double steepestSlope(int64_t at) const;
    int64_t steepestSample(int64_t at) const;

    int m_rate;
    int m_window;      // integration window, samples
    int m_refractory;  // no second beat within this, samples
    int m_tWaveSpan;   // a slow peak this soon after a beat may be its T wave (shorter at fast rates)
    int m_peakHold;    // a peak is declared this long after its maximum at the latest
    int m_learn;       // samples of peaks gathered before the first threshold
    int m_delay;       // band filters' delay, samples
    std::vector<CHighpassFilter> m_highpass;
    std::vector<CLowpassFilter2> m_lowpass;
    std::vector<double> m_band1, m_band2; // band outputs one and two samples back
    SampleRing<double> m_energy;                // summed squared slopes, recent samples
    std::vector<double> m_squaredSlopes;        // of every lead, this sample
    LeadSupport m_support;
    double m_integral = 0.0;
    double m_lastIntegral = 0.0;
    int64_t m_n = -1;
    int64_t m_learnUntil;
    bool m_noisy = false;

    Peak m_rising;              // maximum of the current rise, height 0 when none
    std::vector<Peak> m_early;  // peaks of the learning span
    bool m_learning = true;
    RecentValues m_qrsHeights;
    RecentValues m_noiseHeights;
    RecentValues m_rr;
    int64_t m_lastBeat = -1;
    double m_lastSlope = 0.0;
    Peak m_candidate; // largest sub-threshold peak since the last beat, for the search-back
};

} // namespace corvana
