// Physical work capacity: power read off the line of power on heart rate, no further than 10 per
// minute beyond the measured heart rates.
#include "libs/orvale/OCOrvale.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

// Power rising 2 W per beat per minute: 2 x HR - 150 W, for heart rates from..to.
void rampOf(double from, double to, std::vector<double>& powers, std::vector<double>& rates)
{
    for (double hr = from; hr <= to; hr += 1.0) {
        rates.push_back(hr);
        powers.push_back(2.0 * hr - 150.0);
    }
}

} // namespace

TEST(OCOrvale, ReadsTheRegressionLineWithinTheMeasuredRates)
{
    struct Case {
        double from, to;
        std::vector<double> expected;
    };
    for (const Case& c : {Case{100, 175, {110, 150, 190}}, Case{100, 160, {110, 150, 190}}, // 170: 10 beyond
                          Case{100, 155, {110, 150, 0}}, Case{145, 180, {0, 150, 190}}}) {
        std::vector<double> powers, rates;
        rampOf(c.from, c.to, powers, rates);
        const std::vector<double> pwc = OCOrvale::getPWC(powers, rates);
        ASSERT_EQ(pwc.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(pwc[k], c.expected[k], 1e-6) << c.from << ".." << c.to << " value " << k;
    }
}

TEST(OCOrvale, NoValueWithoutARiseOfPowerWithRate)
{
    const std::vector<double> none(3, 0.0);
    EXPECT_EQ(OCOrvale::getPWC({}, {}), none);
    EXPECT_EQ(OCOrvale::getPWC({100}, {130}), none);
    EXPECT_EQ(OCOrvale::getPWC({100, 100, 100}, {120, 140, 160}), none); // power flat
    EXPECT_EQ(OCOrvale::getPWC({150, 100, 50}, {120, 140, 160}), none); // power falling as the rate rises
    EXPECT_EQ(OCOrvale::getPWC({100, 150}, {140, 140}), none);          // one heart rate only
}

} // namespace corvana
