#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "libs/orvale/BeatAverager.h"
#include "libs/orvale/BeatClassifier.h"
#include "libs/orvale/HeartRateMeter.h"
#include "libs/orvale/QrsDetector.h"
#include "libs/orvale/SampleRing.h"
#include "libs/orvale/TemplateFrame.h"

namespace corvana {

// From samples to beats: detects each beat, cuts its window out of the recent samples once the
// window is complete, classifies and aligns it, counts it into the heart rate and hands the
// normal ones (dominant shape, not premature) to the running template.
class BeatPipeline {
public:
    explicit BeatPipeline(const TemplateFrame& frame);

    void push(const LeadColumn& column);

    int16_t heartRate() const { return m_meter.rate(m_history.end()); }
    // Every lead with a QRS noisy (QrsDetector::noisy): the beats then count neither into the
    // heart rate nor into the template.
    bool noisy() const { return m_detector.noisy(); }
    BeatAverager& averager() { return m_averager; }
    BeatClassifier& classifier() { return m_classifier; }
    // Keeps the fiducial sample number of every classified beat for takeBeats() (evaluation only:
    // the list grows with the record).
    void keepBeats() { m_keepBeats = true; }
    // The beats classified since the last call, then those detected but not yet classified (at
    // their detected sample; they are not told again once classified).
    std::vector<int64_t> takeBeats();

private:
    void classifyReady();
    void classify(const QrsDetector::Detection& detected);
    LeadRows cut(int64_t first, int length) const;

    TemplateFrame m_frame;
    SampleRing<LeadColumn> m_history;
    QrsDetector m_detector;
    BeatClassifier m_classifier;
    BeatAverager m_averager;
    HeartRateMeter m_meter;
    std::vector<QrsDetector::Detection> m_detected;  // by the detector, this sample
    std::deque<QrsDetector::Detection> m_incomplete; // detected, window not complete yet
    bool m_keepBeats = false;
    std::vector<int64_t> m_classified;
    int64_t m_toldPending = -1; // newest beat told before its classification
    int64_t m_lastBeat = -1;
};

} // namespace corvana
