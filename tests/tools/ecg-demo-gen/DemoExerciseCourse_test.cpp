// The demo exercise recordings as the live screen sees them: each lead through the live filter
// chain into the live QRS detector, one heart rate a second from its newest intervals, over the
// whole file and on across the player's rewind to its start. And the generator that makes them.
#include "acquisition/filters/CrtRRdetect.h"
#include "app/settings/MeasureSettings.h"
#include "ecgtools/util/EcgRecord.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/TestPaths.h"
#include "tools/ecg-demo-gen/DemoEcgModel.h"
#include "tools/qrs-eval/LiveLeadChain.h"

#include <QElapsedTimer>
#include <QFile>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace corvana {
namespace {

constexpr int kRateHz = 500;
constexpr int kMainsHz = 50;
constexpr int kStoredRecordBytes = 16;
constexpr int kMeanIntervals = 8;        // the rate a second is the mean of the newest intervals
constexpr int kSettleSeconds = 10;       // detector learning and the first intervals
constexpr int kReplaySeconds = 120;      // played on past the rewind
constexpr double kLargestStepBpm = 4.0;  // between one second's rate and the next
// The patient the demo runs use (born 12 April 1961).
constexpr int64_t kDemoPatientAge = 65;

QString demoFile(const std::string& demo, const char* file)
{
    return QString::fromUtf8(corvana::test::sourceDir()) + "/resources/ECGsDemo/" + QString::fromStdString(demo) + "/"
           + file;
}

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// The file played once and then, after the rewind, its first seconds again.
EcgBatch playedWithRewind(const QByteArray& bytes)
{
    const QByteArray played = bytes + bytes.left(kReplaySeconds * kRateHz * kStoredRecordBytes);
    return EcgRecord::decode(reinterpret_cast<const uint8_t*>(played.constData()), std::size_t(played.size()));
}

// One heart rate per second of `ecg`: I, II and V1 through the live chain into the live detector,
// the mean of the newest intervals at the end of each second; 0 before there are enough.
std::vector<double> secondRates(const EcgBatch& ecg)
{
    const int leads[] = {kLeadI, kLeadII, kLeadV1};
    LiveLeadChain chains[] = {{kRateHz, kMainsHz, true}, {kRateHz, kMainsHz, true}, {kRateHz, kMainsHz, true}};
    CrtRRdetect detector(kRateHz, kMainsHz);
    std::vector<int> intervals;
    std::vector<double> rates;
    const std::size_t total = ecg[kLeadII].size();
    for (std::size_t n = 0; n < total; ++n) {
        int16_t in[3];
        for (int k = 0; k < 3; ++k)
            in[k] = chains[k].process(ecg[leads[k]][n]);
        if (const int rr = detector.QRSdetect(in[0], in[1], in[2]); rr > 0)
            intervals.push_back(rr);
        if ((n + 1) % kRateHz != 0)
            continue;
        if (intervals.size() < std::size_t(kMeanIntervals)) {
            rates.push_back(0.0);
            continue;
        }
        const double mean = std::accumulate(intervals.end() - kMeanIntervals, intervals.end(), 0.0) / kMeanIntervals;
        rates.push_back(60.0 * kRateHz / mean);
    }
    return rates;
}

double meanOf(const std::vector<double>& rates, std::size_t from, std::size_t to)
{
    return std::accumulate(rates.begin() + long(from), rates.begin() + long(to), 0.0) / double(to - from);
}

class DemoExerciseCourse : public ::testing::TestWithParam<std::string>
{
protected:
    static void SetUpTestSuite()
    {
        for (const char* demo : {"Tum", "Vera"})
            rates_[demo] = secondRates(playedWithRewind(readBytes(demoFile(demo, "StressECG.dat"))));
    }

    const std::vector<double>& rates() const { return rates_.at(GetParam()); }
    // The second the file rewinds at.
    std::size_t rewind() const { return rates().size() - kReplaySeconds; }
    int staticHR() const
    {
        return PropertyList::readFile(demoFile(GetParam(), "Info.plist")).toMap().value("staticHR").toInt();
    }

    static inline std::map<std::string, std::vector<double>> rates_;
};

TEST_P(DemoExerciseCourse, LastsHalfAnHourInWholeBlocksAtTwoBytesASample)
{
    const qint64 bytes = QFile(demoFile(GetParam(), "StressECG.dat")).size();
    constexpr qint64 kHalfHour = 30 * 60 * kRateHz * kStoredRecordBytes;
    EXPECT_GE(bytes, kHalfHour);
    EXPECT_LE(bytes, kHalfHour * 11 / 10) << "about 30 minutes, not more";
    EXPECT_EQ(bytes % (80 * kStoredRecordBytes), 0) << "whole blocks of the player";
}

TEST_P(DemoExerciseCourse, NoStepBetweenSecondsAcrossTheFileAndItsRewind)
{
    const std::vector<double>& r = rates();
    for (std::size_t s = kSettleSeconds + 1; s < r.size(); ++s)
        ASSERT_LE(std::abs(r[s] - r[s - 1]), kLargestStepBpm)
            << "from " << r[s - 1] << " to " << r[s] << " bpm at second " << s << " (rewind at " << rewind() << ")";
    const double before = meanOf(r, rewind() - 20, rewind());
    const double after = meanOf(r, rewind() + 10, rewind() + 30);
    EXPECT_NEAR(after, before, 3.0) << "the rewind continues the rate";
}

TEST_P(DemoExerciseCourse, RisesFromRestToThePlateauThenHoldsIt)
{
    const std::vector<double>& r = rates();
    ASSERT_GE(r.size(), std::size_t(30 * 60)) << "half an hour of exercise";
    const double start = meanOf(r, kSettleSeconds, kSettleSeconds + 20);
    EXPECT_NEAR(start, staticHR(), 4.0) << "exercise starts at the resting rate";

    const std::size_t plateauFrom = 15 * 60;
    const std::size_t plateauTo = 26 * 60;
    const double plateau = meanOf(r, plateauFrom, plateauTo);
    const float predicted = *MeasureSettings().maxHRWithAge(kDemoPatientAge);
    EXPECT_GE(plateau, 0.85 * predicted);
    EXPECT_LE(plateau, 0.90 * predicted);
    for (std::size_t s = plateauFrom; s < plateauTo; ++s)
        ASSERT_NEAR(r[s], plateau, 4.0) << "level at second " << s;

    // Minute by minute it only climbs, and it is up within 12 to 15 minutes.
    double previous = start;
    std::size_t reached = 0;
    for (std::size_t minute = 1; minute < 15; ++minute) {
        const double mean = meanOf(r, minute * 60, minute * 60 + 60);
        EXPECT_GE(mean, previous - 1.0) << "minute " << minute;
        previous = mean;
        if (!reached && mean >= plateau - 2.0)
            reached = minute + 1;
    }
    EXPECT_GE(reached, 12u);
    EXPECT_LE(reached, 15u);
}

INSTANTIATE_TEST_SUITE_P(Demos, DemoExerciseCourse, ::testing::Values("Tum", "Vera"));

// A plain demo: the same small beat in every lead, along the course the recordings use.
demo::DemoSpec plainDemo()
{
    demo::DemoSpec spec{"Plain", 7, kRateHz, 70, 35, {13 * 60, 136.0, 30 * 60, 3 * 60}, {}};
    spec.leads.fill({80, -50, 1000, -150, 300, -150});
    return spec;
}

TEST(DemoEcgModel, CourseClimbsHoldsAndReturnsToRest)
{
    const demo::DemoEcgModel model(plainDemo());
    EXPECT_DOUBLE_EQ(model.bpmAt(0.0), 70.0);
    EXPECT_DOUBLE_EQ(model.bpmAt(13 * 60), 136.0);
    EXPECT_DOUBLE_EQ(model.bpmAt(27 * 60), 136.0);
    EXPECT_DOUBLE_EQ(model.bpmAt(30 * 60), 70.0);
    for (double s = 1.0; s <= 30 * 60; s += 1.0) {
        const double step = model.bpmAt(s) - model.bpmAt(s - 1.0);
        EXPECT_LE(std::abs(step), 1.0) << "at " << s << " s";
        if (s <= 13 * 60) {
            EXPECT_GE(step, 0.0) << "climbing at " << s << " s";
        }
    }
}

TEST(DemoEcgModel, MakesHalfAnHourOfExerciseQuickly)
{
    demo::DemoEcgModel model(plainDemo());
    QElapsedTimer clock;
    clock.start();
    const std::vector<demo::StoredSample> exercise = model.exercise();
    // About a second on an idle machine; a loaded one has room.
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(exercise.size(), std::size_t(30 * 60 * kRateHz));
}

} // namespace
} // namespace corvana
