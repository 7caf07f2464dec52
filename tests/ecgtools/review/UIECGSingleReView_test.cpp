#include "ecgtools/review/UIECGSingleReView.h"

#include "tests/ecgtools/review/PathPieces.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

namespace corvana {

using corvana::test::isPulse;
using corvana::test::pathPieces;

namespace {

TEST(UIECGSingleReView, OneMillivoltIsAsHighAsThePulse)
{
    corvana::test::qtApp();
    UIECGSingleReView view(QRect(0, 0, 620, 400));
    view.setEcgsArray({0, 1000});
    view.drawECG();
    const auto pieces = pathPieces(view.ecgPath());
    ASSERT_EQ(pieces.size(), 2u);
    const double baseline = 6.2 * 15;
    EXPECT_TRUE(isPulse(pieces[0], 0, baseline, 10, 6.2));
    EXPECT_NEAR(pieces[1][0].x(), 31, 1e-4);
    EXPECT_NEAR(baseline - pieces[1][1].y(), 62, 1e-4);
}

// 512 samples/s at 25 mm/s and 6.2 pt/mm is 0.3027 pt per sample: after the 31-point
// pulse the first 620-point row holds 1,946 samples, every later row 2,048.
TEST(UIECGSingleReView, StripWrapsAtTheViewWidth)
{
    corvana::test::qtApp();
    UIECGSingleReView view(QRect(0, 0, 620, 400));
    view.setEcgsArray(std::vector<float>(1946 + 2048 + 100, 0.0f));
    view.drawECG();
    const auto pieces = pathPieces(view.ecgPath());
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces[1].size(), 1946u);
    EXPECT_EQ(pieces[2].size(), 2048u);
    EXPECT_EQ(pieces[3].size(), 100u);
    EXPECT_DOUBLE_EQ(pieces[2][0].x(), 0);
    EXPECT_NEAR(pieces[2][0].y(), 6.2 * 30, 1e-4);
    EXPECT_NEAR(pieces[3][0].y(), 6.2 * 45, 1e-4);
    // Rows are not closed back to their start.
    EXPECT_LT(pieces[1].back().x(), 620);
    EXPECT_GT(pieces[1].back().x(), 619);
}

TEST(UIECGSingleReView, EmptyLeadDrawsThePulseOnly)
{
    corvana::test::qtApp();
    UIECGSingleReView view(QRect(0, 0, 620, 400));
    view.drawECG();
    const auto pieces = pathPieces(view.ecgPath());
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(isPulse(pieces[0], 0, 6.2 * 15, 10, 6.2));
}

} // namespace

} // namespace corvana
