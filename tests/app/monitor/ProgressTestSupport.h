#pragma once

#include "app/monitor/ProgressBarHost.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/StaticLevel.h"
#include "tests/app/records/RecordsTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QStringList>

#include <memory>

namespace corvana::test {

// Saved beside the test program (build-folder/artefacts/monitor) for a person to look at.
inline bool saveArtefact(const QImage& image, const QString& name)
{
    const QDir dir(QCoreApplication::applicationDirPath() + "/../artefacts/monitor");
    QDir().mkpath(dir.path());
    return image.save(dir.filePath(name + ".png"));
}

// The live screen around the bar as the bar sees it: a test state, and a note of every stage
// timer, load and hold call in order.
class NotingHost : public ProgressBarHost
{
public:
    int64_t currentState() const override { return state; }
    void cancelExistTimers() override { calls << QStringLiteral("cancel timers"); }
    void createTimersForCurrentLevel() override { calls << QStringLiteral("arm timers"); }
    void letSpeed(float speed, float grade, float seconds) override
    {
        calls << QString::asprintf("speed %.1f %.0f in %.0f", double(speed), double(grade), double(seconds));
    }
    void letPower(float power, float seconds) override
    {
        calls << QString::asprintf("power %.0f in %.0f", double(power), double(seconds));
    }
    void unlockWhenComeInNewLevel() override { calls << QStringLiteral("unlock"); }
    bool lineAtCurrentHR() const override { return atCurrentHR; }
    float currentTreanmillSpeed() const override { return speed; }
    float currentTreanmillGrade() const override { return grade; }
    float currentErgometerPower() const override { return power; }

    int64_t state = kExerciseState;
    bool atCurrentHR = true;
    float speed = 5.4f;
    float grade = 12.0f;
    float power = 150.0f;
    QStringList calls;
};

// An ST strip that notes what the bar hands it, in order.
class NotingStrip : public ProgressSTStrip
{
public:
    void setWidthPerSecond(float widthPerSecond) override { calls << QString::asprintf("width %.4f", double(widthPerSecond)); }
    void setZeroRunningStart(float zeroSecondX) override { calls << QString::asprintf("zero %.1f", double(zeroSecondX)); }
    void showExistSTResult(const std::optional<LeadSeries>& series) override
    {
        exercise = series;
        calls << QStringLiteral("exercise");
    }
    void showPretestSTResult(const std::optional<LeadSeries>& series) override
    {
        pretest = series;
        calls << QStringLiteral("pretest");
    }
    void appendSTData(const std::vector<int16_t>& levels) override
    {
        appended.push_back(levels);
        calls << QStringLiteral("append");
    }
    void reloadUnitSettings() override { calls << QStringLiteral("unit"); }

    QStringList calls;
    std::optional<LeadSeries> exercise;
    std::optional<LeadSeries> pretest;
    std::vector<std::vector<int16_t>> appended;
};

// A review window that shows what it is asked to, notes it, and reports each span to the bar
// the way the window over the bar does: `reviewDuration` seconds around the second.
class NotingReviewWindow : public ProgressReviewWindow
{
public:
    bool isReviewing() const override { return reviewing; }
    float middleECGSeconds() const override { return middle; }
    void showAtSecond(float second, UIStaticLevelCellView* block) override
    {
        reviewing = true;
        middle = second;
        shownBlock = block;
        shown.push_back(second);
        if (bar && block)
            bar->staticReviewShowed(block, second - reviewDuration / 2, second + reviewDuration / 2);
        else if (bar)
            bar->reviewShowed(second - reviewDuration / 2, second + reviewDuration / 2);
    }
    void setCursorType(CursorType type) override { cursor = type; }
    void setWidthPerSecond(float widthPerSecond) override { perSecond = widthPerSecond; }
    void setFrame(const QRectF& rect) override { frame = rect; }
    void setReview_duration(float seconds) override { reviewDuration = seconds; }
    void availableECGChanged() override { ++moreRecorded; }
    void cancelReviewAction() override { reviewing = false; }

    UIMainProgressView* bar = nullptr;
    bool reviewing = false;
    float middle = 0.0f;
    UIStaticLevelCellView* shownBlock = nullptr;
    std::vector<float> shown;
    std::optional<CursorType> cursor;
    float perSecond = 0.0f;
    QRectF frame;
    float reviewDuration = 0.0f;
    int moreRecorded = 0;
};

// A treadmill test in a temporary store with a 180-s resting phase, two 180-s stress stages and
// a 150-s recovery stage, and a 1000 × 600 bar at scale 1 in the exercise state.
class ProgressBar : public Records
{
protected:
    static constexpr float kBarWidth = 1000.0f;
    static constexpr float kBarHeight = 600.0f;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        test = newTest(readyPatient());
        test->device_Type = 1;
        StaticLevel* resting = Patient::createStaticLevel();
        resting->duration = 180.0f;
        test->staticECG = resting;
        stress1 = stage(test, 1.0f, QStringLiteral("Stress 1"), 180.0f);
        stress2 = stage(test, 2.0f, QStringLiteral("Stress 2"), 180.0f);
        recovery = stage(test, 3.0f, QStringLiteral("Recovery 1"), 150.0f);
        recovery->setCanJumpToLevel(true);
        stress2->targetSpeed = 5.4f;
        stress2->targetGrade = 12.0f;
        stress2->targetDuration = 20.0f;
        recovery->targetSpeed = 2.0f;
        test->save();
        bar = std::make_unique<UIMainProgressView>(QRectF(0, 0, kBarWidth, kBarHeight), 1.0f);
        bar->setHost(&host);
        bar->setRecordings(&files);
    }

    // The first stage running since the exercise began.
    void startExercise()
    {
        bool refresh = false;
        bool isNew = false;
        test->isCompletedAfterAppendHR(100, false, refresh, isNew);
        stress1->setState(1);
    }
    // Seconds appended as the record step does, at a rate of 100 and SpO2 98.
    void appendSeconds(int seconds, int16_t rate = 100)
    {
        for (int s = 0; s < seconds; ++s)
            bar->appendHR(rate, 98, std::vector<int16_t>(12, 0), 5.4f, 12.0f, -1.0f, -1.0f);
    }

    NotingHost host;
    NSStressTestDataManager files;
    StressTest* test = nullptr;
    StressTestLevel* stress1 = nullptr;
    StressTestLevel* stress2 = nullptr;
    StressTestLevel* recovery = nullptr;
    std::unique_ptr<UIMainProgressView> bar;
};

} // namespace corvana::test
