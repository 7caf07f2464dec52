// The controller's ST library object: kept across tests at one rate, new at another rate.
#include "app/control/LiveSTLibrary.h"

#include <gtest/gtest.h>

namespace corvana {

TEST(LiveSTLibrary, KeptAtTheSameRateAndRenewedAtAnother)
{
    LiveSTLibrary library;
    EXPECT_EQ(library.current(), nullptr);
    const auto first = library.objectForRate(500);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sampleRate(), 500);
    EXPECT_EQ(library.objectForRate(500), first); // the next test at the same rate
    // A later test at another rate gets an object laid out for that rate.
    const auto second = library.objectForRate(250);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->sampleRate(), 250);
    EXPECT_EQ(library.current(), second);
}

TEST(LiveSTLibrary, RenewAlwaysMakesANewObject)
{
    LiveSTLibrary library;
    const auto live = library.objectForRate(500);
    const auto retest = library.renew(500);
    ASSERT_NE(retest, nullptr);
    EXPECT_NE(retest, live);
    EXPECT_EQ(library.current(), retest);
}

TEST(LiveSTLibrary, RefusedRateLeavesNoObject)
{
    LiveSTLibrary library;
    library.objectForRate(500);
    EXPECT_EQ(library.objectForRate(0), nullptr);
    EXPECT_EQ(library.current(), nullptr); // the intake feeds nothing until the next analysis
    EXPECT_NE(library.objectForRate(500), nullptr);
}

} // namespace corvana
