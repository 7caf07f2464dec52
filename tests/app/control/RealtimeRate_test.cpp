// The real-time view is drawn at the rate of the ECG the intake hands it, whichever source
// sends it: the demo's recording, the amplifier or the filler.
#include "tests/app/control/LiveParts.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvana {
namespace {

using RealtimeRate = test::LiveParts;

TEST_F(RealtimeRate, FollowsTheRateOfTheBatchesOnce)
{
    struct Case
    {
        int rate;
        std::vector<float> told;  // every rate the view was given so far
    } cases[] = {
        {500, {500}},
        {500, {500}},               // the same source: the sweep is not restarted
        {1000, {500, 1000}},        // another source
        {0, {500, 1000}},           // a rate not known yet leaves the view as it is
        {660, {500, 1000, 660}},
    };
    test::DemoRecording source(QStringLiteral("StaticECG.dat"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " samples/s");
        const std::size_t before = screen.realtimeSamples;
        // From the source's own thread, as the amplifier's queue and the demo send.
        std::thread feeder([&] { controller.intake().appendECG(source.next(80), c.rate, false); });
        feeder.join();
        ASSERT_TRUE(test::waitUntil([&] { return screen.ecgRates.size() >= c.told.size(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(screen.ecgRates, c.told);
        EXPECT_EQ(screen.realtimeSamples, before + 80) << "the batch is drawn in every case";
    }
}

} // namespace
} // namespace corvana
