// A large ST change against the rest templates, at once or over a minute: the beats must still be
// taken into the running template, so that the measured ST follows the change instead of holding
// at rest.
#include "libs/orvale/Orvale.h"

#include "tools/st-ecg-gen/SyntheticStEcg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace corvana {
namespace {

using Leads = std::array<std::vector<double>, Orvale::kLeads>;

constexpr int kRate = 500;
constexpr double kSeconds = 30.0;
constexpr double kToleranceUv = 20.0;
// The synthetic QRS ends this long after R. The added ST rises within kStRise after J, holds past
// J + 80 ms and fades out over kStFade, before the T wave's end.
constexpr double kJ = 0.042;
constexpr double kStRise = 0.02;
constexpr double kStHold = 0.14;
constexpr double kStFade = 0.10;

double smoothstep(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

double addedSt(double t, double levelUv)
{
    return levelUv * (smoothstep((t - kJ) / kStRise) - smoothstep((t - kJ - kStHold) / kStFade));
}

// The ST of the normal beats from QRS end to T wave moved by changeUv: from second `from` on, in
// full after `over` seconds (at once for 0).
Leads withStChange(const SyntheticStEcg& ecg, double changeUv, double from = 0.0, double over = 0.0)
{
    Leads leads = ecg.leads();
    for (const auto& beat : ecg.beats()) {
        if (beat.ectopic || beat.rSeconds < from)
            continue;
        const double level = changeUv * (over > 0.0 ? std::min(1.0, (beat.rSeconds - from) / over) : 1.0);
        const auto first = static_cast<std::size_t>(beat.rSeconds * kRate);
        const auto last = std::min(leads[0].size(), static_cast<std::size_t>((beat.rSeconds + 0.3) * kRate));
        for (std::size_t n = first; n < last; ++n) {
            const double added = addedSt(static_cast<double>(n) / kRate - beat.rSeconds, level);
            for (auto& lead : leads)
                lead[n] += added;
        }
    }
    return leads;
}

void feed(Orvale& orvale, const Leads& leads, std::size_t from, std::size_t to)
{
    Orvale::Column column{};
    for (std::size_t n = from; n < to; ++n) {
        for (std::size_t lead = 0; lead < column.size(); ++lead)
            column[lead] = leads[lead][n];
        ASSERT_TRUE(orvale.matchWithData(column));
    }
}

// Every lead's ST moved from its rest level by changeUv, within kToleranceUv.
bool within(const std::vector<int16_t>& st, const std::vector<int16_t>& rest, double changeUv)
{
    for (std::size_t lead = 0; lead < st.size(); ++lead)
        if (std::abs(st[lead] - rest[lead] - changeUv) > kToleranceUv)
            return false;
    return true;
}

// Feeds the leads a second at a time from the start into a fresh object given the rest templates,
// until done(object, rest templates as laid out) holds; the seconds that took, or 0 for never.
template <typename Done>
int secondsUntil(const Orvale::Templates& restTemplates, const std::vector<int16_t>& pos, const Leads& leads, Done done)
{
    Orvale orvale;
    EXPECT_TRUE(orvale.createWithMe("test", kRate, Orvale::kLeads, 1.0, false));
    const Orvale::Templates laidOut = orvale.restTemplWithTempl(restTemplates, pos[0], pos[1], 60);
    EXPECT_EQ(laidOut.size(), 12u);
    for (std::size_t second = 1; second * kRate <= leads[0].size(); ++second) {
        feed(orvale, leads, (second - 1) * kRate, second * kRate);
        if (done(orvale, laidOut))
            return static_cast<int>(second);
    }
    return 0;
}

SyntheticStEcg::Options optionsFor(double heartRate, double seconds)
{
    SyntheticStEcg::Options options;
    options.seed = 11;
    options.rate = kRate;
    options.heartRate = heartRate;
    options.seconds = seconds;
    return options;
}

struct StChangeCase {
    double heartRate;
    double changeUv;
};

class OrvaleStChange : public ::testing::TestWithParam<StChangeCase> {};

// Beats whose ST differs from the rest templates' form the running template as soon as beats
// like them would: a large ST change must not hold the template at rest.
TEST_P(OrvaleStChange, TheMeasuredStFollowsTheChangeAsSoonAsTheTemplateStands)
{
    const StChangeCase c = GetParam();
    const SyntheticStEcg ecg(optionsFor(c.heartRate, kSeconds));

    Orvale atRest;
    ASSERT_TRUE(atRest.createWithMe("rest", kRate, Orvale::kLeads, 1.0, false));
    feed(atRest, ecg.leads(), 0, ecg.leads()[0].size());
    const Orvale::Templates restTemplates = atRest.getTempl();
    const std::vector<int16_t> pos = atRest.getPos();
    const std::vector<int16_t> rest = atRest.getSTuv();

    const int stands = secondsUntil(restTemplates, pos, ecg.leads(), [](Orvale& orvale, const Orvale::Templates& laidOut) {
        return orvale.getTempl() != laidOut;
    });
    ASSERT_GT(stands, 0) << "the running template never stands on unchanged beats";
    const int follows = secondsUntil(restTemplates, pos, withStChange(ecg, c.changeUv),
                                     [&](Orvale& orvale, const Orvale::Templates&) { return within(orvale.getSTuv(), rest, c.changeUv); });
    ASSERT_GT(follows, 0) << "the measured ST never follows a change of " << c.changeUv << " uV at " << c.heartRate << "/min";
    EXPECT_LE(follows, stands + 1) << "a change of " << c.changeUv << " uV at " << c.heartRate << "/min";
}

// The rest templates taken after 20 s, then the ST drops by 300 uV over a minute and holds.
TEST(OrvaleStDevelopment, TheMeasuredStFollowsADepressionDevelopingOverAMinute)
{
    constexpr double kRestSeconds = 20.0;
    const SyntheticStEcg ecg(optionsFor(90.0, kRestSeconds + 60.0 + 20.0));
    const Leads leads = withStChange(ecg, -300.0, kRestSeconds, 60.0);
    Orvale orvale;
    ASSERT_TRUE(orvale.createWithMe("test", kRate, Orvale::kLeads, 1.0, false));
    const auto restEnd = static_cast<std::size_t>(kRestSeconds * kRate);
    feed(orvale, leads, 0, restEnd);
    const std::vector<int16_t> pos = orvale.getPos();
    ASSERT_EQ(orvale.restTemplWithTempl(orvale.getTempl(), pos[0], pos[1], 60).size(), 12u);
    const std::vector<int16_t> rest = orvale.getSTuv();
    feed(orvale, leads, restEnd, leads[0].size());
    EXPECT_TRUE(within(orvale.getSTuv(), rest, -300.0)) << "the ST still reads near its rest level";
}

INSTANTIATE_TEST_SUITE_P(DepressionAndElevation, OrvaleStChange,
                         ::testing::Values(StChangeCase{75.0, -300.0}, StChangeCase{120.0, -300.0},
                                           StChangeCase{75.0, 300.0}));

} // namespace
} // namespace corvana
