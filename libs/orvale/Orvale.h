#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace corvana {

class OrvaleAnalysis;

// The ST template library: fed one 12-lead sample at a time, it detects every beat on all
// leads, keeps running templates (a trimmed mean of the recent normal beats, each freed of its
// baseline wander and aligned on its QRS), finds the QRS onset Z and end J, and measures every
// lead's ST level at J + offset and ST slope from J to J + offset against the PR segment. Once
// rest templates are given, ST is measured at their Z and J. It also gives the mean heart rate
// of the recent normal beats, and (class operations) the Duke treadmill score.
//
// Threads: an object created with mutex_lock YES serialises all its operations, so one thread
// may feed it while another reads; without it, one thread at a time.
class Orvale {
public:
    static constexpr int kLeads = 12;
    using Column = std::array<double, kLeads>;
    using Templates = std::vector<std::vector<int16_t>>;

    Orvale();
    ~Orvale();
    Orvale(const Orvale&) = delete;
    Orvale& operator=(const Orvale&) = delete;

    // Makes the object ready for samples at fs per second of chn leads (12), each unit uVpb
    // micro-volts; a second call starts afresh. NO for values it cannot work with.
    bool createWithMe(const std::string& me, int16_t fs, int chn, double uVpb, bool mutexLock);

    // Rest templates from 12 median beats with their QRS onset and end (indexes into them; when
    // they do not fit, Z and J are found on the beats). Answers the rest templates as this
    // library lays them out (the running templates' length and alignment), or nothing when the
    // beats are not 12 non-empty lists. Until the next normal beat the measurement reads the
    // rest templates; from then on ST is measured at the rest Z and J.
    Templates restTemplWithTempl(const Templates& templates, int16_t posQ, int16_t posJ, int16_t postJms);
    // J + offset in milliseconds for the following measurements.
    void setPostJmsWithPostJms(int16_t postJms);

    // One sample of the 12 leads in lead order. Answers NO before creation.
    bool matchWithData(const Column& column);
    // Mean heart rate of the recent normal beats in beats per minute, 0 when there is none yet.
    // The beats come from all leads: the three values (I, II, aVF of the last sample) are
    // already taken in by matchWithData.
    int16_t getMeanHRWithData1(int16_t data1, int16_t data2, int16_t data3);
    // Whether every lead that carries the QRS is too noisy to tell beats: judged once a second
    // over the last two seconds. While it is YES the heart rate holds (those beats are not
    // counted) and should be shown as unsure. NO before creation and until the first beats.
    bool getNoise();

    // The 12 current templates (running, or the rest templates until the running ones stand),
    // each TemplateFrame::kMinLength samples or more; 12 empty lists when there are none.
    Templates getTempl();
    // Z, J, the J + offset in ms, and 0, or -1 when there are no templates to measure.
    std::vector<int16_t> getPos();
    std::vector<int16_t> getSTuv();
    std::vector<float> getSTslope();

    // exercise minutes - 5 x ST deviation in mm - 4 x angina index (Mark et al., 1987); the ST
    // deviation counts by its size, whichever its sign.
    static int16_t getDukeWithStressSeconds(int16_t stressSeconds, double deepestSTwithmV, int16_t anginaPectoris);
    // The highest score any test can have: the longest exercise, no ST deviation, no angina.
    static int16_t highestDuke();

    // For evaluation tools: samples per second, 0 before creation, and the fiducial sample
    // numbers of the beats found since the last call once keepBeats() was called (beats still
    // waiting for the end of their window at their detected sample, each told once).
    int sampleRate() const;
    void keepBeats();
    std::vector<int64_t> takeBeats();

private:
    std::unique_lock<std::mutex> guard() const;

    mutable std::mutex m_mutex;
    bool m_locking = false;
    std::unique_ptr<OrvaleAnalysis> m_analysis;
};

} // namespace corvana
