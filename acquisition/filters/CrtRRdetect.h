#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "acquisition/filters/CHighpassFilter.h"
#include "acquisition/filters/CLengthTransform.h"
#include "acquisition/filters/CLowpassFilter2.h"
#include "acquisition/filters/CNotchFilter.h"

namespace corvana {

// Real-time QRS detector. Three leads are band-limited to the QRS band (optional mains notch,
// 10 Hz low-pass, 7 Hz high-pass), merged into one curve-length signal over 100 ms, and a
// threshold machine finds the beats: it learns a threshold for two seconds, then alternates
// between searching for a crossing and a refractory wait, re-estimating the threshold every
// fifth beat. At each beat it reports the samples since the previous one.
// Runs on the thread that pushes amplifier data; not shared between threads.
class CrtRRdetect {
public:
    enum State { kLearning = 0, kWaitingToFall = 1, kSearching = 2, kAfterBeat = 3 };

    // fs: sample rate in Hz; mains: mains frequency for the input notches, 0 or less for none.
    CrtRRdetect(int fs, int mains);

    // Back to learning with fresh filters.
    void Init();

    // One sample of leads I, II and V1; the RR interval in samples at a beat, else 0.
    int QRSdetect(int a, int b, int c);
    // One sample of a single lead; the RR interval in samples at a beat, else 0.
    int QRSdetect(int a);
    // One curve-length value through the threshold machine; the RR interval at a beat, else 0.
    int RRdetect(int x);

    int state() const { return m_state; }
    int threshold() const { return m_threshold; }
    int learn() const { return m_learn; }
    int lost() const { return m_lost; }
    int refractory() const { return m_refractory; }
    int minGap() const { return m_minGap; }
    int settle() const { return m_settle; }

private:
    int learning(int x);
    int waitingToFall(int x);
    int searching(int x);
    int afterBeat(int x);
    void takeIn(int x);
    void resetExtremes();
    int bandLimit(size_t lead, int v);

    int m_fs;
    int m_mains;
    int m_learn;
    int m_lost;
    int m_refractory;
    int m_count = 0;
    int m_rr = 0;
    int m_min = 0;
    int m_max = 0;
    int m_threshold = 0;
    int m_window;
    int m_minGap;
    int m_settle = 0;
    int m_beats = 0;
    int m_state = kLearning;
    int64_t m_samples = 0;
    CLengthTransform m_curve;
    std::array<CLowpassFilter2, 3> m_lowpass;
    std::array<CHighpassFilter, 3> m_highpass;
    std::vector<CNotchFilter> m_notch; // empty without mains
};

} // namespace corvana
