#include "acquisition/sim/DemoStressFeed.h"

#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace corvana {
namespace {

constexpr qint64 kSectionBlocks = 10;
constexpr qint64 kSectionSamples = kSectionBlocks * DemoStressFeed::kBlockSamples;
constexpr double kRateHz = 500.0;
constexpr double kBlockSeconds = 0.16;
constexpr double kRestBpm = 70.0;

// Sections of 10 blocks each at these rates, back to back.
QVariantList sectionsAt(const std::vector<double>& rates)
{
    QVariantList sections;
    for (double bpm : rates)
        sections.append(QVariantMap{{QStringLiteral("blocks"), kSectionBlocks}, {QStringLiteral("bpm"), bpm}});
    return sections;
}

// 70 to 130 bpm in steps of 2, as a generator lays a recording out.
std::vector<double> ladder()
{
    std::vector<double> rates;
    for (double bpm = 70.0; bpm <= 130.0; bpm += 2.0)
        rates.push_back(bpm);
    return rates;
}

struct Played
{
    std::vector<double> rates;  // of each block played
    std::set<qint64> sectionsPlayed;
};

const DemoStressFeed::Section& sectionOf(const DemoStressFeed& feed, const DemoStressFeed::Span& span)
{
    return feed.sections()[std::size_t(span.firstSample / kSectionSamples)];
}

Played play(DemoStressFeed& feed, double mets, double seconds)
{
    Played played;
    feed.follow(mets);
    for (int i = 0; i < int(seconds / kBlockSeconds); ++i) {
        const std::vector<DemoStressFeed::Span> spans = feed.next(DemoStressFeed::kBlockSamples);
        EXPECT_FALSE(spans.empty());
        for (const DemoStressFeed::Span& span : spans) {
            const auto& section = sectionOf(feed, span);
            EXPECT_LE(span.firstSample + span.samples, (section.firstBlock + section.blocks) * DemoStressFeed::kBlockSamples)
                << "a span stays inside its section";
            played.rates.push_back(section.bpm);
            played.sectionsPlayed.insert(section.firstBlock);
        }
    }
    return played;
}

double largestStep(const std::vector<double>& rates)
{
    double largest = 0.0;
    for (std::size_t i = 1; i < rates.size(); ++i)
        largest = std::max(largest, std::abs(rates[i] - rates[i - 1]));
    return largest;
}

TEST(DemoStressFeed, WithoutSectionsTheRecordingPlaysStraightOn)
{
    struct Case
    {
        const char* what;
        QVariant sections;
    } const cases[] = {
        {"no key", QVariant()},
        {"not a list of sections", QVariant(QStringLiteral("many"))},
        {"longer than the recording", sectionsAt({70, 80, 90, 100})},
        {"a section without a rate", QVariantList{QVariantMap{{QStringLiteral("blocks"), 10}}}},
    };
    for (const Case& c : cases) {
        DemoStressFeed feed = DemoStressFeed::fromInfo(c.sections, 3 * kSectionBlocks, kRestBpm, kRateHz);
        EXPECT_FALSE(feed.hasSections()) << c.what;
        feed.follow(8.0);
        EXPECT_FALSE(feed.following()) << c.what;
        EXPECT_TRUE(feed.next(DemoStressFeed::kBlockSamples).empty()) << c.what;
    }
}

TEST(DemoStressFeed, UntilToldAnEffortTheRecordingPlaysStraightOn)
{
    DemoStressFeed feed = DemoStressFeed::fromInfo(sectionsAt(ladder()), 100 * kSectionBlocks, kRestBpm, kRateHz);
    ASSERT_TRUE(feed.hasSections());
    EXPECT_TRUE(feed.next(DemoStressFeed::kBlockSamples).empty());
    EXPECT_FALSE(feed.effort().has_value());
    feed.follow(1.0);
    const std::vector<DemoStressFeed::Span> spans = feed.next(DemoStressFeed::kBlockSamples);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_EQ(spans[0].firstSample, 0) << "at rest: the section at the resting rate";
    EXPECT_EQ(feed.effort(), 1.0);
    feed.stopFollowing();
    EXPECT_TRUE(feed.next(DemoStressFeed::kBlockSamples).empty());
}

// Effort raises the rate to where it settles, section by section, and rest brings it back down;
// no change between sections is larger than 4 bpm.
TEST(DemoStressFeed, FollowsTheEffortUpAndDownInSmallSteps)
{
    DemoStressFeed feed = DemoStressFeed::fromInfo(sectionsAt(ladder()), 100 * kSectionBlocks, kRestBpm, kRateHz);
    const Played climb = play(feed, 10.0, 300.0);
    EXPECT_NEAR(climb.rates.back(), 130.0, 2.0) << "the top at the highest effort";
    const Played middle = play(feed, 5.5, 300.0);
    EXPECT_NEAR(middle.rates.back(), 100.0, 2.0) << "halfway in effort, halfway in rate";
    const Played recovery = play(feed, 1.0, 300.0);
    EXPECT_NEAR(recovery.rates.back(), kRestBpm, 2.0);
    for (const Played* part : {&climb, &middle, &recovery})
        EXPECT_LE(largestStep(part->rates), 4.0);
    EXPECT_LT(recovery.rates[std::size_t(60 / kBlockSeconds)], middle.rates.back() - 12.0) << "a minute on";
}

// When the load drops the patient's rate falls at once: the section playing is left at its next
// beat boundary, before its end, for a slower one.
TEST(DemoStressFeed, ADropInEffortLeavesTheSectionAtItsNextBeat)
{
    DemoStressFeed feed = DemoStressFeed::fromInfo(sectionsAt(ladder()), 100 * kSectionBlocks, kRestBpm, kRateHz);
    play(feed, 10.0, 600.0);
    // On into the first beat of a section, 1.6 s of three beats at the top rate.
    qint64 into = 0;
    while (into == 0 || into > 200) {
        const std::vector<DemoStressFeed::Span> spans = feed.next(DemoStressFeed::kBlockSamples);
        ASSERT_FALSE(spans.empty());
        into = spans.back().firstSample + spans.back().samples - sectionOf(feed, spans.back()).firstBlock * DemoStressFeed::kBlockSamples;
    }
    feed.follow(1.0);
    const std::vector<DemoStressFeed::Span> spans = feed.next(kSectionSamples);
    ASSERT_GE(spans.size(), 2u);
    const DemoStressFeed::Section& top = sectionOf(feed, spans[0]);
    ASSERT_EQ(top.bpm, 130.0);
    const qint64 beatEnds = spans[0].firstSample + spans[0].samples - top.firstBlock * DemoStressFeed::kBlockSamples;
    EXPECT_EQ(beatEnds, qint64(kSectionSamples / 3)) << "the end of the section's first beat, not of the section";
    EXPECT_EQ(spans[1].firstSample, sectionOf(feed, spans[1]).firstBlock * DemoStressFeed::kBlockSamples)
        << "on at the start of the next section";
    EXPECT_LT(sectionOf(feed, spans[1]).bpm, top.bpm);
    EXPECT_GE(sectionOf(feed, spans[1]).bpm, top.bpm - 4.0);
}

TEST(DemoStressFeed, AHeldRateTakesTurnsAmongSectionsOfThatRate)
{
    DemoStressFeed feed = DemoStressFeed::fromInfo(sectionsAt({70.0, 70.2, 90.0, 69.9}), 4 * kSectionBlocks, kRestBpm, kRateHz);
    const Played held = play(feed, 1.0, 60.0);
    EXPECT_EQ(held.sectionsPlayed, (std::set<qint64>{0, 10, 30}));
}

} // namespace
} // namespace corvana
