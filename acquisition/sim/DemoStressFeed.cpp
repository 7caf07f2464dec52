#include "acquisition/sim/DemoStressFeed.h"

#include "acquisition/sim/SimLog.h"

#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace corvana {

namespace {

// The largest change of rate from one section to the next: the heart rate a second then moves
// by no more than this, however fast the patient's rate falls.
constexpr double kLargestStepBpm = 4.0;
// Sections this close to the best are as good: the next of them in file order is played, so
// that a held rate does not repeat one section's noise.
constexpr double kSameRateBpm = 0.5;

std::optional<std::vector<DemoStressFeed::Section>> sectionsOf(const QVariantList& list, qint64 fileBlocks)
{
    std::vector<DemoStressFeed::Section> sections;
    qint64 first = 0;
    for (const QVariant& entry : list) {
        const QVariantMap section = entry.toMap();
        bool blocksOk = false;
        bool bpmOk = false;
        const qint64 blocks = section.value(QStringLiteral("blocks")).toLongLong(&blocksOk);
        const double bpm = section.value(QStringLiteral("bpm")).toDouble(&bpmOk);
        if (!blocksOk || !bpmOk || blocks <= 0 || bpm <= 0.0 || first + blocks > fileBlocks)
            return std::nullopt;
        sections.push_back({first, blocks, bpm});
        first += blocks;
    }
    return sections;
}

} // namespace

DemoStressFeed::DemoStressFeed(std::vector<Section> sections, double restBpm)
    : sections_(std::move(sections))
    , restBpm_(restBpm)
{
    for (const Section& section : sections_)
        peakBpm_ = std::max(peakBpm_, section.bpm);
}

DemoStressFeed DemoStressFeed::fromInfo(const QVariant& sections, qint64 fileBlocks, double restBpm)
{
    if (!sections.isValid())
        return {};
    const std::optional<std::vector<Section>> parsed = sectionsOf(sections.toList(), fileBlocks);
    if (!parsed || parsed->empty()) {
        qCWarning(lcSim) << "Demo stressSections do not fit the exercise recording of" << fileBlocks
                         << "blocks; it plays straight through.";
        return {};
    }
    return DemoStressFeed(*parsed, restBpm);
}

void DemoStressFeed::follow(double mets)
{
    if (!hasSections())
        return;
    if (!heart_) {
        heart_.emplace(restBpm_, peakBpm_);
        current_ = nearest(restBpm_, sections_.size() - 1);
        played_ = 0;
    }
    heart_->setEffort(mets);
}

void DemoStressFeed::stopFollowing()
{
    heart_.reset();
}

std::size_t DemoStressFeed::nextSection() const
{
    const double now = sections_[current_].bpm;
    return nearest(std::clamp(heart_->bpm(), now - kLargestStepBpm, now + kLargestStepBpm), current_);
}

std::size_t DemoStressFeed::nearest(double wanted, std::size_t after) const
{
    double best = INFINITY;
    for (const Section& section : sections_)
        best = std::min(best, std::abs(section.bpm - wanted));
    const std::size_t count = sections_.size();
    for (std::size_t k = 1; k <= count; ++k) {
        const std::size_t i = (after + k) % count;
        if (std::abs(sections_[i].bpm - wanted) <= best + kSameRateBpm)
            return i;
    }
    return after;
}

qint64 DemoStressFeed::nextBlock(double blockSeconds)
{
    if (!heart_)
        return -1;
    heart_->advance(blockSeconds);
    if (played_ >= sections_[current_].blocks) {
        current_ = nextSection();
        played_ = 0;
    }
    return sections_[current_].firstBlock + played_++;
}

} // namespace corvana
