// Reviewing spans of a demo test's recordings during the exercise and after it.
#include "app/control/ECGReview.h"
#include "app/control/ReviewPanels.h"
#include "app/records/BPResult.h"
#include "app/records/STSecond.h"
#include "tests/app/control/LiveParts.h"
#include "tests/support/LogWatch.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

// The panels as the review left them.
class ReviewScreen : public ReviewPanels
{
public:
    void reviewHeartRate(int64_t heartRate, int64_t, int64_t) override { hr = heartRate; }
    void reviewSpO2(int value) override { spO2 = value; }
    void reviewBloodPressure(const QString& systolic, const QString& diastolic) override
    {
        pressure = systolic + u'/' + diastolic;
    }
    void showReviewTemplates(const STSecond& st) override { templates = st.STuv; }
    void showReviewStrip(float stripRate, const EcgBatch& ecg, float end) override
    {
        shown = true;
        rate = stripRate;
        samples = ecg[kLeadI].size();
        endSeconds = end;
    }
    void hideReviewStrip() override { shown = false; }
    void setReviewMoveTarget(StaticLevel* level) override
    {
        moveTargetSet = true;
        moveLevel = level;
    }
    void showReviewDeviceInfo(const QString& text) override { deviceInfo = text; }

    int64_t hr = -1;
    int spO2 = -1;
    QString pressure;
    std::optional<std::array<int16_t, 12>> templates;
    bool shown = false;
    float rate = 0, endSeconds = -1;
    std::size_t samples = 0;
    bool moveTargetSet = false;
    StaticLevel* moveLevel = nullptr;
    QString deviceInfo;
};

class ECGReviewTest : public test::LiveParts
{
protected:
    ReviewScreen panels;
    ECGReview review{controller.state(), recording, [this] { return controller.currentTest(); }, panels};
};

TEST_F(ECGReviewTest, StoredTestSpanShowsItsLastSecondAndTheRestingLevelAfterIt)
{
    test::DemoRecording rest(QStringLiteral("StaticECG.dat"));
    StressTest* test = toReview(rest, shortProtocol());
    ASSERT_NE(test, nullptr);
    ASSERT_EQ(controller.state().currentState(), MainScreenState::kReview);
    BPResult* pressure = BPResult::create();
    pressure->test = test;
    pressure->second = 8.0f;
    pressure->systolic = 150.0f;
    pressure->diastolic = 90.0f;

    review.review_ecg_from(10.0f, 20.0f);
    EXPECT_TRUE(panels.shown);
    EXPECT_EQ(panels.samples, std::size_t(10 * kRate));
    EXPECT_EQ(panels.endSeconds, 20.0f);
    EXPECT_EQ(panels.rate, float(kRate));
    EXPECT_EQ(panels.hr, recording.loadHRFor(20.0f, NSStressTestDataManager::kRunning));
    EXPECT_EQ(panels.pressure, QStringLiteral("150/90"));
    ASSERT_TRUE(panels.templates.has_value());
    EXPECT_EQ(*panels.templates, recording.loadSTAt(20.0f, NSStressTestDataManager::kRunning));
    EXPECT_TRUE(panels.moveTargetSet);
    EXPECT_EQ(panels.moveLevel, nullptr);
    EXPECT_EQ(panels.deviceInfo, QStringLiteral("QORVA12345"));

    // The resting level's ST is looked for in the working files, which the stored test lacks.
    const auto shownTemplates = panels.templates;
    test::LogWatch noST(QStringLiteral("Load static ST failed."));
    review.review_staticECG(test->staticECG(), 0.0f, 5.0f);
    EXPECT_EQ(panels.samples, std::size_t(5 * kRate));
    EXPECT_EQ(panels.moveLevel, test->staticECG());
    EXPECT_EQ(review.viewingStaticLevel(), test->staticECG());
    EXPECT_TRUE(noST.seen());
    EXPECT_EQ(panels.templates, shownTemplates) << "the ST panel keeps what it showed";

    review.close_reviewECG();
    EXPECT_FALSE(panels.shown);
    EXPECT_EQ(review.viewingStaticLevel(), test->staticECG()) << "the print button still prints the level";
    review.review_ecg_from(1.0f, 3.0f);
    EXPECT_EQ(review.viewingStaticLevel(), nullptr);
}

TEST_F(ECGReviewTest, DuringTheExerciseTheWorkingFilesAreReadAndPressuresLeftAlone)
{
    test::DemoRecording rest(QStringLiteral("StaticECG.dat"));
    ASSERT_NE(toSteppedExercise(rest, shortProtocol()), nullptr);
    for (int second = 0; second < 6; ++second)
        recordSecond(rest);
    review.review_ecg_from(2.0f, 4.0f);
    EXPECT_EQ(panels.samples, std::size_t(2 * kRate));
    EXPECT_EQ(panels.hr, recording.loadHRFor(4.0f));
    EXPECT_TRUE(panels.pressure.isEmpty());

    // A span past the recording shows nothing.
    ReviewScreen untouched;
    ECGReview late(controller.state(), recording, [this] { return controller.currentTest(); }, untouched);
    late.review_ecg_from(50.0f, 60.0f);
    EXPECT_FALSE(untouched.shown);
    EXPECT_EQ(untouched.hr, -1);
}

} // namespace
} // namespace corvana
