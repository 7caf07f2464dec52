// ST against rest templates: the running template is lined up with the rest templates by its
// QRS and measured at their marks, PR stretch included, so an ST change shows in full even when
// the rest templates are laid out on another point of the QRS than the running beats, or when the
// exercise P wave has a flatter stretch than the PR segment.
#include "libs/orvale/Orvale.h"
#include "libs/orvale/StMeasure.h"
#include "libs/orvale/TemplateAlignment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace corvana {

namespace {

constexpr int kRate = 500;
constexpr double kRrSeconds = 0.8;
constexpr double kRecordSeconds = 30.0;
constexpr double kQrsEndMs = 70.0; // where the terminal notch is over and the ST shift begins
constexpr double kRampMs = 20.0;

double gauss(double ms, double centreMs, double widthMs)
{
    return std::exp(-0.5 * std::pow((ms - centreMs) / widthMs, 2.0));
}

double smoothstep(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

enum class PWave { Rounded, FlatTopped };

// P wave well before the QRS, rounded, or taller with a flat top (as P waves grow and merge with
// the shorter PR of exercise).
double atrialUv(double ms, PWave p)
{
    return p == PWave::Rounded ? 100.0 * gauss(ms, -130.0, 20.0)
                               : 150.0 * smoothstep((ms + 200.0) / 10.0) * smoothstep((-75.0 - ms) / 10.0);
}

// One lead of a beat, `ms` from its R peak: P, a broad R and S, then a sharp terminal notch (an
// rSR' as in right bundle-branch block) whose slopes are the steepest of the QRS, though the
// detector's band barely sees them; ST with `shiftUv` added from the QRS end, T.
double beatUv(int lead, double ms, double shiftUv, PWave p = PWave::Rounded)
{
    const double r = (lead % 2 == 0 ? 1.0 : -0.6) * (500.0 + 50.0 * lead);
    double uv = atrialUv(ms, p) + r * gauss(ms, 3.0 * (lead % 3 - 1), 8.0) - 0.4 * r * gauss(ms, 26.0 + 1.5 * lead, 10.0);
    uv += (350.0 + 20.0 * lead) * std::max(0.0, 1.0 - std::abs(ms - 60.0) / 5.0);
    uv += shiftUv * smoothstep((ms - kQrsEndMs) / kRampMs);
    uv += 250.0 * gauss(ms, 300.0, 40.0);
    return uv;
}

std::vector<Orvale::Column> record(double shiftUv, PWave p = PWave::Rounded)
{
    const auto samples = static_cast<std::size_t>(kRecordSeconds * kRate);
    std::vector<Orvale::Column> columns(samples);
    for (std::size_t n = 0; n < samples; ++n) {
        const double seconds = static_cast<double>(n) / kRate;
        const double ms = (std::fmod(seconds, kRrSeconds) - kRrSeconds / 2) * 1000.0; // R mid-interval
        for (int lead = 0; lead < Orvale::kLeads; ++lead)
            columns[n][static_cast<std::size_t>(lead)] = beatUv(lead, ms, shiftUv, p);
    }
    return columns;
}

void feed(Orvale& orvale, const std::vector<Orvale::Column>& columns)
{
    for (const Orvale::Column& column : columns)
        orvale.matchWithData(column);
}

std::vector<int16_t> stAt(Orvale& orvale, int16_t offsetMs)
{
    orvale.setPostJmsWithPostJms(offsetMs);
    return orvale.getSTuv();
}

struct ExerciseCase {
    const char* name;
    PWave p;
};

class StAgainstRest : public ::testing::TestWithParam<ExerciseCase> {};

// As the program measures an exercise: the rest templates and their Z and J from one object go
// to a fresh object, which is then fed the exercise. The rest templates are laid out on the
// notch, the running beats where the detector marks them; the ST is read against the PR level at
// the rest offsets, also when the exercise P wave has a flatter stretch than the PR segment.
TEST_P(StAgainstRest, ShiftShowsInFull)
{
    Orvale rest;
    ASSERT_TRUE(rest.createWithMe("test", kRate, Orvale::kLeads, 1.0, false));
    feed(rest, record(0.0));
    const std::vector<int16_t> pos = rest.getPos();
    ASSERT_EQ(pos[3], 0) << "no rest templates";
    const std::vector<int16_t> rest60 = stAt(rest, 60), rest80 = stAt(rest, 80);

    for (const double shift : {0.0, 100.0, -150.0}) {
        Orvale exercise;
        ASSERT_TRUE(exercise.createWithMe("test", kRate, Orvale::kLeads, 1.0, false));
        ASSERT_FALSE(exercise.restTemplWithTempl(rest.getTempl(), pos[0], pos[1], 60).empty());
        feed(exercise, record(shift, GetParam().p));
        const std::vector<int16_t> st60 = stAt(exercise, 60), st80 = stAt(exercise, 80);
        for (std::size_t lead = 0; lead < st60.size(); ++lead) {
            const std::string label = "shift " + std::to_string(static_cast<int>(shift)) + " lead " + std::to_string(lead);
            EXPECT_NEAR(st60[lead] - rest60[lead], shift, 10.0) << label << " J + 60";
            EXPECT_NEAR(st80[lead] - rest80[lead], shift, 10.0) << label << " J + 80";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Exercise, StAgainstRest,
                         ::testing::Values(ExerciseCase{"SameBeats", PWave::Rounded},
                                           ExerciseCase{"FlatToppedP", PWave::FlatTopped}),
                         [](const auto& info) { return std::string(info.param.name); });

// A template moved against the rest template, with an ST change: the lag is found on the QRS
// alone, and moved back the template reads the change at the rest marks.
TEST(TemplateAlignment, FindsTheLagOfTheQrsWhateverTheSt)
{
    const TemplateFrame frame(kRate);
    const auto rows = [&](int lag, double shiftUv) {
        LeadRows out = frame.emptyRows();
        for (int lead = 0; lead < kOrvaleLeads; ++lead)
            for (int i = 0; i < frame.length; ++i)
                out[static_cast<std::size_t>(lead)][static_cast<std::size_t>(i)]
                    = static_cast<float>(beatUv(lead, frame.seconds(i - lag - frame.fiducial) * 1000.0, shiftUv));
        return out;
    };
    const LeadRows rest = rows(0, 0.0);
    const TemplateMarks marks = TemplateMarks::find(rest, frame);
    ASSERT_TRUE(marks.valid());
    for (const int lag : {-40, -7, 0, 3, 35, 70}) {
        for (const double shift : {-200.0, 200.0}) {
            const LeadRows moved = rows(lag, shift);
            const std::string label = "lag " + std::to_string(lag) + " shift " + std::to_string(static_cast<int>(shift));
            ASSERT_EQ(TemplateAlignment::lagOnto(moved, rest, marks, frame), lag) << label;
            const StMeasure before = StMeasure::of(rest, frame, marks, 60);
            const StMeasure after = StMeasure::of(TemplateAlignment::shifted(moved, lag), frame, marks, 60);
            for (std::size_t lead = 0; lead < before.levels.size(); ++lead)
                EXPECT_NEAR(after.levels[lead] - before.levels[lead], shift, 3.0) << label << " lead " << lead;
        }
    }
}

} // namespace

} // namespace corvana
