// The demo exercise recordings as the live screen sees them: each lead through the live filter
// chain into the live QRS detector, one heart rate a second from its newest intervals, over the
// whole file and on across the player's rewind to its start; then as the player plays them
// through whole demo tests, following the patient's effort stage by stage. And the generator
// that makes them.
#include "acquisition/filters/CrtRRdetect.h"
#include "acquisition/sim/DemoStressFeed.h"
#include "acquisition/sim/zkBPDemo.h"
#include "app/settings/MeasureSettings.h"
#include "ecgtools/util/EcgRecord.h"
#include "ecgtools/util/Tolvane.h"
#include "libs/stagora/BuiltInProtocols.h"
#include "platform/plist/PropertyList.h"
#include "tests/support/TestPaths.h"
#include "tools/ecg-demo-gen/DemoEcgModel.h"
#include "tools/qrs-eval/LiveLeadChain.h"

#include <QFile>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>
#include <ostream>
#include <sstream>
#include <stop_token>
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
constexpr int kBlockSamples = 80;
constexpr int kBlockBytes = kBlockSamples * kStoredRecordBytes;
constexpr int kMeanIntervals = 8;        // the rate a second is the mean of the newest intervals
constexpr int kSettleSeconds = 10;       // detector learning and the first intervals
constexpr int kReplaySeconds = 120;      // played on past the rewind
constexpr double kLargestStepBpm = 4.0;  // between one second's rate and the next
// The patient the demo runs use (born 12 April 1961, 64.5 kg).
constexpr int64_t kDemoPatientAge = 65;
constexpr float kDemoPatientKg = 64.5f;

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

// One stage of a test as the demo patient does it: its effort and how long.
struct Effort
{
    double mets;
    int seconds;
    bool recovery;
};

// A built-in protocol's stages for `exerciseSeconds` (the last one held on when the protocol is
// shorter), then its device's default recovery for `recoverySeconds`.
std::vector<Effort> testOf(const QString& protocol, DeviceType device, int exerciseSeconds, int recoverySeconds)
{
    ProtocolElements stress;
    ProtocolElements recovery;
    for (const BuiltInProtocol& builtIn : BuiltInProtocols::all()) {
        if (builtIn.deviceType != device)
            continue;
        if (builtIn.kind == ProtocolKind::Stress && builtIn.name == protocol)
            stress = builtIn.rows;
        if (builtIn.kind == ProtocolKind::Recovery && builtIn.name == BuiltInProtocols::kDefaultRecoveryName)
            recovery = builtIn.rows;
    }
    EXPECT_FALSE(stress.isEmpty()) << protocol.toStdString();
    const auto mets = [device](const ZKStressProtocolElement& row) {
        return device == DeviceType::Treadmill ? Tolvane::METwithTreanmillSpeed(row.kmh_or_w, row.grade)
                                               : Tolvane::METwithErgometerPower(row.kmh_or_w, kDemoPatientKg);
    };
    std::vector<Effort> efforts;
    const auto walk = [&](const ProtocolElements& rows, int seconds, bool inRecovery) {
        for (qsizetype i = 0; seconds > 0 && i < rows.size(); ++i) {
            const bool last = i + 1 == rows.size();
            const int length = last ? seconds : std::min(seconds, rows[i]->second);
            efforts.push_back({double(mets(*rows[i])), length, inRecovery});
            seconds -= length;
        }
    };
    walk(stress, exerciseSeconds, false);
    walk(recovery, recoverySeconds, true);
    return efforts;
}

// What the player sends through a test: at each stage's start the patient's new effort, then
// block after block as the feed picks them from the demo's exercise recording.
EcgBatch playedThrough(const std::string& demo, const std::vector<Effort>& efforts)
{
    const QByteArray bytes = readBytes(demoFile(demo, "StressECG.dat"));
    const QVariantMap info = PropertyList::readFile(demoFile(demo, "Info.plist")).toMap();
    DemoStressFeed feed = DemoStressFeed::fromInfo(info.value(QStringLiteral("stressSections")),
                                                   bytes.size() / kBlockBytes, info.value("staticHR").toDouble(), kRateHz);
    EXPECT_TRUE(feed.hasSections()) << demo;
    QByteArray played;
    for (const Effort& effort : efforts) {
        feed.follow(effort.mets);
        for (int block = 0; block < effort.seconds * kRateHz / kBlockSamples; ++block) {
            for (const DemoStressFeed::Span& span : feed.next(kBlockSamples))
                played += bytes.mid(span.firstSample * kStoredRecordBytes, span.samples * kStoredRecordBytes);
        }
    }
    return EcgRecord::decode(reinterpret_cast<const uint8_t*>(played.constData()), std::size_t(played.size()));
}

struct DemoTest
{
    const char* demo;
    const char* protocol;
    DeviceType device;
    int exerciseSeconds;
};

std::ostream& operator<<(std::ostream& out, const DemoTest& t)
{
    return out << t.demo << " " << t.protocol << " " << t.exerciseSeconds << " s";
}

constexpr int kRecoverySeconds = 180;
constexpr int kDefaultExerciseSeconds = 540;

class DemoTestCourse : public ::testing::TestWithParam<DemoTest>
{
protected:
    void SetUp() override
    {
        const DemoTest& t = GetParam();
        efforts_ = testOf(QString::fromLatin1(t.protocol), t.device, t.exerciseSeconds, kRecoverySeconds);
        // Each test is played once, whichever checks read it.
        std::ostringstream key;
        key << t;
        auto [played, added] = played_.try_emplace(key.str());
        if (added)
            played->second = secondRates(playedThrough(t.demo, efforts_));
        rates_ = played->second;
        ASSERT_EQ(rates_.size(), std::size_t(t.exerciseSeconds + kRecoverySeconds));
    }

    // The second each exercise stage begins at, and the end of the exercise.
    std::vector<std::size_t> stageStarts() const
    {
        std::vector<std::size_t> starts;
        std::size_t second = 0;
        for (const Effort& effort : efforts_) {
            if (effort.recovery)
                break;
            starts.push_back(second);
            second += std::size_t(effort.seconds);
        }
        starts.push_back(second);
        return starts;
    }

    std::vector<Effort> efforts_;
    std::vector<double> rates_;
    static inline std::map<std::string, std::vector<double>> played_;
};

// Whatever the exercise lasts, its rate never drops by more than a few bpm below what it
// reached, no second's rate steps by more than 4 bpm, and the rate falls in recovery.
TEST_P(DemoTestCourse, ClimbsThroughTheExerciseAndFallsInRecovery)
{
    const std::vector<double>& r = rates_;
    const std::size_t end = std::size_t(GetParam().exerciseSeconds);
    double highest = 0.0;
    for (std::size_t s = kSettleSeconds; s < end; ++s) {
        highest = std::max(highest, r[s]);
        ASSERT_GE(r[s], highest - 3.0) << "a fall during exercise at second " << s;
    }
    for (std::size_t s = kSettleSeconds + 1; s < r.size(); ++s)
        ASSERT_LE(std::abs(r[s] - r[s - 1]), kLargestStepBpm)
            << "from " << r[s - 1] << " to " << r[s] << " bpm at second " << s;
    const double exerciseEnd = meanOf(r, end - 10, end);
    EXPECT_LT(meanOf(r, end + 60, end + 70), exerciseEnd - 5.0) << "a minute into recovery";
    EXPECT_LT(meanOf(r, r.size() - 10, r.size()), meanOf(r, end + 60, end + 70)) << "and on to its end";
}

// Each stage's load shows: the rate at a stage's end is above the one at the end of the stage
// before, until the patient is at the top of the demo's range.
TEST_P(DemoTestCourse, StepsUpWithEachStage)
{
    const std::vector<std::size_t> starts = stageStarts();
    const double top = 0.85 * double(*MeasureSettings().maxHRWithAge(kDemoPatientAge));
    for (std::size_t i = 2; i < starts.size(); ++i) {
        const double before = meanOf(rates_, starts[i - 1] - 10, starts[i - 1]);
        // A stage cut short by the end of the exercise, or the patient at the top.
        if (starts[i] - starts[i - 1] < 60 || before >= top)
            continue;
        EXPECT_GT(meanOf(rates_, starts[i] - 10, starts[i]), before + 3.0) << "stage " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, DemoTestCourse,
                         ::testing::Values(DemoTest{"Tum", "Bruce", DeviceType::Treadmill, kDefaultExerciseSeconds},
                                           DemoTest{"Tum", "Bruce", DeviceType::Treadmill, 180},
                                           DemoTest{"Tum", "Bruce", DeviceType::Treadmill, 25 * 60},
                                           DemoTest{"Tum", "25 W / 2 min", DeviceType::Ergometer, 540},
                                           DemoTest{"Vera", "Bruce", DeviceType::Treadmill, 540}));

// The default demo test, as a cardiologist reads its report: Bruce, 9 minutes of exercise, 3 of recovery.
class DefaultDemoTest : public DemoTestCourse
{
};

TEST_P(DefaultDemoTest, PeaksAtTheEndOfExerciseAndRecoversBy12InTheFirstMinute)
{
    const std::vector<double>& r = rates_;
    const std::size_t end = kDefaultExerciseSeconds;
    const std::size_t peak = std::size_t(std::max_element(r.begin(), r.end()) - r.begin());
    const std::vector<std::size_t> starts = stageStarts();
    EXPECT_GE(peak, starts[starts.size() - 2]) << "the highest rate lies in the last exercise stage";
    EXPECT_LT(peak, end) << "not in recovery, at " << r[peak] << " bpm in second " << peak;
    const float predicted = *MeasureSettings().maxHRWithAge(kDemoPatientAge);
    EXPECT_GE(r[peak], 0.85 * predicted);
    EXPECT_LE(r[peak], 0.90 * predicted);
    EXPECT_GE(r[end] - r[end + 60], 12.0) << "the rate a minute into recovery";
}

TEST_P(DefaultDemoTest, BloodPressureRisesWithTheStagesAboveTheRestingOne)
{
    // Every reading passes at once: the scatter and the failures are the demo's own.
    zkBPDemo bp(20261215, [](std::chrono::milliseconds, std::stop_token) { return true; });
    // A failed reading is taken again, as the clinician would.
    const auto reading = [&bp](int stage, int recovery) {
        bp.followStage(stage, recovery);
        for (;;) {
            std::promise<int> answer;
            std::future<int> systolic = answer.get_future();
            EXPECT_TRUE(bp.requestBloodPressureWithHandler([&](bool ok, int, int sys) { answer.set_value(ok ? sys : 0); }));
            if (systolic.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
                ADD_FAILURE() << "no blood-pressure reading";
                return 0;
            }
            // The handler runs just before the measurement ends.
            while (bp.isTesting())
                std::this_thread::yield();
            if (const int value = systolic.get(); value > 0)
                return value;
        }
    };
    const int stages = int(stageStarts().size()) - 1;
    const int resting = reading(0, 0);
    int highest = 0;
    for (int stage = 1; stage <= stages; ++stage)
        highest = std::max(highest, reading(stage, 0));
    EXPECT_GT(highest, resting);
    EXPECT_LT(reading(stages, 3), highest) << "falling again in recovery";
}

INSTANTIATE_TEST_SUITE_P(Default, DefaultDemoTest,
                         ::testing::Values(DemoTest{"Tum", "Bruce", DeviceType::Treadmill, kDefaultExerciseSeconds}));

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

// Its speed is measured in bench/demo_model_bench.
TEST(DemoEcgModel, MakesHalfAnHourOfExercise)
{
    demo::DemoEcgModel model(plainDemo());
    const demo::ExerciseRecording exercise = model.exercise();
    EXPECT_EQ(exercise.samples.size(), std::size_t(30 * 60 * kRateHz));
}

} // namespace
} // namespace corvana
