#pragma once

#include "libs/quendra/AnalysisResult.h"
#include "libs/quendra/AnalysisTypes.h"

#include <vector>

namespace corvana::quendra {

// The median beats of a recording: every beat is aligned on the typical QRS complex,
// sorted into dominant, premature and unusable beats, and the dominant ones are averaged
// sample by sample (the median keeps a noisy beat from pulling the waves).
struct MedianBeats
{
    LeadBeats beats;
    int offset = 0; // the fiducial point's index in each median beat
    std::vector<AnalysisResult::Beat> detected;
    int averaged = 0; // beats that went into the medians
};

class MedianBeatBuilder
{
public:
    // Median beats reach this far before and after the QRS centre: room for a PR interval of
    // 400 ms and a QT interval of 700 ms.
    static constexpr double kBeforeMs = 500.0;
    static constexpr double kAfterMs = 800.0;

    explicit MedianBeatBuilder(int rate);

    int offset() const { return before_; }
    int length() const { return before_ + after_ + 1; }

    // Aligns and sorts the beats found at `fiducials`; beats is empty when no beat lies
    // wholly inside the recording.
    MedianBeats build(const LeadBeats& leads, const std::vector<int>& fiducials) const;
    // The medians of the dominant beats of `detected` taken from other signals of the same recording.
    LeadBeats medians(const LeadBeats& leads, const std::vector<AnalysisResult::Beat>& detected) const;

private:
    bool fits(int fiducial, std::size_t samples) const;
    LeadBeats medianOf(const LeadBeats& leads, const std::vector<int>& fiducials) const;
    // Moves the fiducial to where the beat best matches the template; answers the correlation.
    double align(const LeadBeats& leads, const LeadBeats& templ, int& fiducial) const;
    void classify(std::vector<AnalysisResult::Beat>& beats, const std::vector<double>& correlations) const;

    int rate_;
    int before_;
    int after_;
};

} // namespace corvana::quendra
