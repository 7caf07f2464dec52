#pragma once

#include "acquisition/sim/DemoHeart.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace corvana {

// Picks the blocks of a demo exercise recording made of sections of one rate each, so that the
// recording follows the demo patient's heart rate through a test: at the end of a section the
// next is the one nearest the patient's rate, a change of at most a few beats per minute at a
// time. Without sections, or while it follows no effort, the recording plays straight on.
// Not thread-safe.
class DemoStressFeed
{
public:
    struct Section
    {
        qint64 firstBlock;
        qint64 blocks;
        double bpm;
    };

    // Plays straight on.
    DemoStressFeed() = default;
    // From the "stressSections" of a demo's Info.plist: dictionaries of "blocks" and "bpm", back
    // to back from the start of a recording of `fileBlocks` blocks. A missing key plays straight
    // on; one that does not fit the recording does too, with a log line.
    static DemoStressFeed fromInfo(const QVariant& sections, qint64 fileBlocks, double restBpm);

    bool hasSections() const { return !sections_.empty(); }
    const std::vector<Section>& sections() const { return sections_; }
    bool following() const { return heart_.has_value(); }
    // The patient's effort from now on; the first call starts the patient at rest.
    void follow(double mets);
    void stopFollowing();
    // The block to play next, `blockSeconds` on in the patient's time; -1 to play straight on.
    qint64 nextBlock(double blockSeconds);

private:
    DemoStressFeed(std::vector<Section> sections, double restBpm);
    std::size_t nextSection() const;
    // The first section after `after` in file order (round to the start) as near `wanted` as any.
    std::size_t nearest(double wanted, std::size_t after) const;

    std::vector<Section> sections_;
    double restBpm_ = 0.0;
    double peakBpm_ = 0.0;
    std::optional<DemoHeart> heart_;
    std::size_t current_ = 0;
    qint64 played_ = 0;
};

} // namespace corvana
