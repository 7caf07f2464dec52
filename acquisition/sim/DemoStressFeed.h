#pragma once

#include "acquisition/sim/DemoHeart.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace corvana {

// Picks the samples of a demo exercise recording made of sections of one rate each, so that the
// recording follows the demo patient's heart rate through a test: at the end of a section the
// next is the one nearest the rate the patient is heading for, a change of at most a few beats
// per minute at a time. When the effort drops the current section is left at its next beat
// boundary, so that the rate falls at once. Without sections, or while it follows no effort,
// the recording plays straight on. Not thread-safe.
class DemoStressFeed
{
public:
    static constexpr qint64 kBlockSamples = 80;

    struct Section
    {
        qint64 firstBlock;
        qint64 blocks;
        double bpm;
    };

    // A stretch of the recording to play: its first sample and how many.
    struct Span
    {
        qint64 firstSample;
        qint64 samples;
    };

    // Plays straight on.
    DemoStressFeed() = default;
    // From the "stressSections" of a demo's Info.plist: dictionaries of "blocks" (of 80 samples)
    // and "bpm", back to back from the start of a recording of `fileBlocks` blocks at `rateHz`.
    // A missing key plays straight on; one that does not fit the recording does too, with a log line.
    static DemoStressFeed fromInfo(const QVariant& sections, qint64 fileBlocks, double restBpm, double rateHz);

    bool hasSections() const { return !sections_.empty(); }
    const std::vector<Section>& sections() const { return sections_; }
    bool following() const { return heart_.has_value(); }
    // The effort followed, none while it plays straight on.
    std::optional<double> effort() const;
    // The patient's effort from now on; the first call starts the patient at rest.
    void follow(double mets);
    void stopFollowing();
    // Where the next `samples` samples come from, in order; none to play straight on.
    std::vector<Span> next(qint64 samples);

private:
    DemoStressFeed(std::vector<Section> sections, double restBpm, double rateHz);
    std::size_t nextSection() const;
    // The first section after `after` in file order (round to the start) as near `wanted` as any.
    std::size_t nearest(double wanted, std::size_t after) const;
    // Where the current section's playing stops: its end, or its next beat boundary when leaving.
    qint64 stopSample() const;

    std::vector<Section> sections_;
    double restBpm_ = 0.0;
    double peakBpm_ = 0.0;
    double rateHz_ = 0.0;
    std::optional<DemoHeart> heart_;
    std::size_t current_ = 0;
    qint64 played_ = 0;  // samples of the current section
    bool leaving_ = false;
};

} // namespace corvana
