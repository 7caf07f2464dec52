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
// A section is picked for the rate the patient will have halfway through it.
constexpr double kLookAheadSeconds = 4.0;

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

DemoStressFeed::DemoStressFeed(std::vector<Section> sections, double restBpm, double rateHz)
    : sections_(std::move(sections))
    , restBpm_(restBpm)
    , rateHz_(rateHz)
{
    for (const Section& section : sections_)
        peakBpm_ = std::max(peakBpm_, section.bpm);
}

DemoStressFeed DemoStressFeed::fromInfo(const QVariant& sections, qint64 fileBlocks, double restBpm, double rateHz)
{
    if (!sections.isValid() || rateHz <= 0.0)
        return {};
    const std::optional<std::vector<Section>> parsed = sectionsOf(sections.toList(), fileBlocks);
    if (!parsed || parsed->empty()) {
        qCWarning(lcSim) << "Demo stressSections do not fit the exercise recording of" << fileBlocks
                         << "blocks; it plays straight through.";
        return {};
    }
    return DemoStressFeed(*parsed, restBpm, rateHz);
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
    // A patient whose load drops eases off at once, not at the end of a section.
    if (mets < heart_->effort())
        leaving_ = true;
    heart_->setEffort(mets);
}

void DemoStressFeed::stopFollowing()
{
    heart_.reset();
    leaving_ = false;
}

std::optional<double> DemoStressFeed::effort() const
{
    return heart_ ? std::optional<double>(heart_->effort()) : std::nullopt;
}

std::size_t DemoStressFeed::nextSection() const
{
    const double now = sections_[current_].bpm;
    const double wanted = heart_->bpmAfter(kLookAheadSeconds);
    return nearest(std::clamp(wanted, now - kLargestStepBpm, now + kLargestStepBpm), current_);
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

qint64 DemoStressFeed::stopSample() const
{
    const Section& section = sections_[current_];
    const qint64 length = section.blocks * kBlockSamples;
    if (!leaving_)
        return length;
    // The section holds whole beats of nearly equal length, each beat's boundary at the phase
    // the section starts at: a join there is like the one at a section's end.
    const auto beats = std::max(1L, std::lround(section.bpm * double(length) / rateHz_ / 60.0));
    const double beatSamples = double(length) / double(beats);
    const auto boundary = qint64(std::ceil(double(played_) / beatSamples) * beatSamples);
    return std::min(length, boundary);
}

std::vector<DemoStressFeed::Span> DemoStressFeed::next(qint64 samples)
{
    if (!heart_)
        return {};
    heart_->advance(double(samples) / rateHz_);
    std::vector<Span> spans;
    while (samples > 0) {
        const qint64 stop = stopSample();
        if (played_ >= stop) {
            current_ = nextSection();
            played_ = 0;
            leaving_ = false;
            continue;
        }
        const qint64 taken = std::min(samples, stop - played_);
        spans.push_back({sections_[current_].firstBlock * kBlockSamples + played_, taken});
        played_ += taken;
        samples -= taken;
    }
    return spans;
}

} // namespace corvana
