/*
 * Checks the printed pages of a stress test: which seconds of ECG and ST an event, report or stage
 * page takes, what its text rows say, and how many pages a print needs. A short recording is
 * written and read back, StressTestPages builds a page from it, and a renderer that passes each
 * call on to the real one keeps the rows, strip and ST column for comparison. Page widths are
 * worked out backwards from the seconds wanted. The page counts and the time text need no
 * recording and are checked on records or plain numbers.
 */
#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/STEvent.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTestPages.h"
#include "app/report/NSMarkerReport.h"
#include "tests/app/records/RecordingFilesTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace corvana {

namespace {

using namespace corvana::test;

constexpr double kPx = StressTestPages::kPixelsPerMm;

// The report's renderer, with what each page handed it kept for the test to read.
class WatchedRenderer : public LevelPageRenderer
{
public:
    QImage buildTextImageForECGPage(const QList<QStringList>& rows, const QSizeF& size) const override
    {
        this->rows = rows;
        return real.buildTextImageForECGPage(rows, size);
    }
    // This overload has no ST column and leaves st as it was; a test that reads st after it sees
    // the value of an earlier page.
    QImage createImageWithECGs(const EcgBatch& ecgs, float rate, const QString& device,
                               const QSizeF& size) const override
    {
        strip = ecgs;
        return real.createImageWithECGs(ecgs, rate, device, size);
    }
    QImage createImageWithECGs(const EcgBatch& ecgs, float rate, const QString& device, float xspeed, float yrate,
                               const QSizeF& size, const StColumn& column) const override
    {
        strip = ecgs;
        st = column;
        return real.createImageWithECGs(ecgs, rate, device, xspeed, yrate, size, column);
    }

    // Default print settings: the test reads no settings file.
    NSMarkerReport real{(qtApp(), PrintPageSettings{})};
    // Mutable because the renderer's interface is const, yet each call has to leave its input
    // here.
    mutable QList<QStringList> rows;
    mutable EcgBatch strip;
    mutable StColumn st;
};

// A page width whose event strip holds `seconds` of ECG at 25 mm/s in the layout.
double eventPageWidth(float seconds, int64_t style)
{
    const double stColumn = style == 0 ? 4.0 : 0.0;
    return (seconds * 25.0 + 5.0 + stColumn + 4.0) * kPx;
}

struct WindowCase
{
    const char* name;
    float second;
    int64_t style;
    float from, to, stSecond;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; failures then show the case's name instead of its raw bytes.
void PrintTo(const WindowCase& c, std::ostream* os)
{
    *os << c.name;
}

class EventWindows : public ::testing::TestWithParam<WindowCase>
{
};

// In style 0 the strip is 0.8 s shorter than the ten seconds asked for, and the ST is read at its
// nominal end: for second 300 the strip runs from 290.8 to 300 and the ST is that of 300.8. In
// style 1 strip and ST both end at the event. An event too early for a full strip keeps the
// strip's length and moves its end on instead, as at second 0, where it runs to 10.
TEST_P(EventWindows, StripEndsAtTheEventAndTheSTFollowsIt)
{
    const WindowCase& c = GetParam();
    const auto window = StressTestPages::eventWindow(c.second, eventPageWidth(10.0f, c.style), 25.0f, c.style);
    EXPECT_NEAR(window.from, c.from, 1e-3);
    EXPECT_NEAR(window.to, c.to, 1e-3);
    EXPECT_NEAR(window.stSecond, c.stSecond, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Pages, EventWindows,
                         ::testing::Values(
                             // 5 - 10 + 0.8 < 0: the strip starts at 0.
                             WindowCase{"earlyEvent12x1", 5.0f, 0, 0.0f, 9.2f, 10.0f},
                             WindowCase{"event6x2", 300.0f, 1, 290.0f, 300.0f, 300.0f},
                             WindowCase{"event12x1", 300.0f, 0, 290.8f, 300.0f, 300.8f},
                             WindowCase{"eventAtZero3x4", 0.0f, 2, 0.0f, 10.0f, 10.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// An exercise recording of 320 s on a treadmill, read back as phase 3.
class TestPages : public RecordingFiles
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RecordingFiles::SetUp());
        StaticLevel* resting = Patient::createStaticLevel();
        resting->rate = float(kRate);
        resting->test = test_;
        test_->staticECG = resting;
        test_->ecg_device_info = QStringLiteral("Amp 1");
        // Calls the overrides of a derived fixture as well: SetUp() runs on the finished object,
        // which a constructor would not.
        test_->device_Type = deviceType();
        // Seconds 0 to 319 are written, so 319 is the last one with a record although the test
        // lasts 320 s.
        for (int64_t s = 0; s < 320; ++s)
            recordSecond(files, s, deviceOf(s));
        // Recording is completed before the test is set as current and the pages read from the
        // files.
        files.completedECGsWithDuration(-1.0f, NSStressTestDataManager::kRunning);
        files.setCurrentStressTest(test_);
        stage1 = stage(test_, 1, QStringLiteral("Stress 1"), 200.0f);
        stage1->duration_real = 200.0f;
        stage1->setState(2);
        // Covers 200 to 320 s, after the first stage, so the event at 300 falls into it.
        StressTestLevel* second = stage(test_, 2, QStringLiteral("Stress 2"), 120.0f);
        second->duration_real = 120.0f;
        second->setState(2);
    }
    StressTestPages pages() { return StressTestPages(*test_, files, renderer); }
    virtual int64_t deviceType() const { return 1; }
    virtual NSSpeedObject deviceOf(int64_t s) const { return treadmillOf(s); }

    WatchedRenderer renderer;
    StressTestLevel* stage1 = nullptr;
};

TEST_F(TestPages, EventPageShowsTheSecondsBeforeTheEventWithItsValues)
{
    ManualEvent* mark = ManualEvent::create();
    mark->test = test_;
    mark->second = 300.0f;
    mark->symptom = QStringLiteral("Dyspnoea");
    BPResult* pressure = BPResult::create();
    pressure->test = test_;
    // No pressure was taken at the event itself; the page shows this one from 50 s before.
    pressure->second = 250.0f;
    pressure->systolic = 160.0f;
    pressure->diastolic = 85.0f;

    const QSizeF size(eventPageWidth(10.0f, 1), 1200);
    const QImage page = pages().buildEvent(mark, size, NSStressTestDataManager::kRunning, 25.0f, 10.0f, 3, 1);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.size(), size.toSize());
    // With ten seconds of width in style 1 the strip must hold exactly the samples of seconds 290
    // to 300.
    EXPECT_TRUE(holdsSamples(renderer.strip, 290 * kRate, 10 * kRate));
    ASSERT_EQ(renderer.st.uvs.size(), 12);
    EXPECT_EQ(renderer.st.uvs[3], stOf(300, 3));
    ASSERT_EQ(renderer.rows.size(), 2);
    // Every value of the event's second is that of record 300, as the record step wrote them.
    const QString mets = QString::asprintf("METs: %.1f", double(NSSpeedObject(speedOf(300), 1.0f, -1, -1).MET(64.5f)));
    EXPECT_EQ(renderer.rows[0], QStringList({"Mark", "Time: 05:00", "Grade: 1.0%",
                                             QString::asprintf("Speed: %.1f km/h", double(speedOf(300))), mets}));
    EXPECT_EQ(renderer.rows[1],
              QStringList({"Stress 2", QStringLiteral("HR: %1 bpm").arg(hrOf(300)), "BP: 160/85 mmHg",
                           QStringLiteral("SpO2: %1%").arg(spo2Of(300)), "Comment: Dyspnoea"}));
}

TEST_F(TestPages, ReportPageTakesTheSTOfItsLastReadableSecond)
{
    const QSizeF size(297 * kPx, 210 * kPx);
    float from = 0;
    // Asks the pages for the strip length that this width gives, so the sample counts below follow
    // the layout rather than a fixed number.
    const float strip = StressTestPages::reportSpan(0.0f, size.width(), 25.0f, 1, from);
    ASSERT_FALSE(pages().buildReportImageAt(320.0f, 1, NSStressTestDataManager::kRunning, size).isNull());
    EXPECT_EQ(renderer.st.uvs.value(0), stOf(319, 0)) << "second 320 has no ST record";
    EXPECT_EQ(renderer.strip[kLeadI].size(), std::size_t(strip * kRate));

    // Second 3 has too little ECG before it to fill the strip, so the page starts at sample 0.
    ASSERT_FALSE(pages().buildReportImageAt(3.0f, 1, NSStressTestDataManager::kRunning, size).isNull());
    EXPECT_TRUE(holdsSamples(renderer.strip, 0, int64_t(strip * kRate))) << "an early second shows the first strip";
}

TEST_F(TestPages, StagePageCaptionsItsLastSeconds)
{
    const QSizeF size(297 * kPx, 210 * kPx);
    const QImage page = pages().buildLevelReportSize(*stage1, size, 1);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.size(), size.toSize());
    ASSERT_EQ(renderer.rows.size(), 2);
    // The stage ends at 200 s, which reads 03:20, but its last recorded second is 199 and the
    // heart rate comes from there.
    EXPECT_EQ(renderer.rows[0].mid(0, 2), QStringList({"Stress 1", "Stage end: 03:20"}));
    EXPECT_EQ(renderer.rows[1][0], QStringLiteral("HR: %1 bpm").arg(hrOf(199)));
}

// The event and stage pages of an ergometer test at 100 W give the METs for the weight stored
// with the test, and for the formula's 70 kg without a usable one. The patient's weight today
// differs, to tell the two apart.
struct WeightCase
{
    const char* name;
    std::optional<float> patientWeight; // none: a test without a patient
    float testWeight;
    const char* mets;
};

void PrintTo(const WeightCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds the parameter through WithParamInterface, since TestWithParam would bring in a second Test
// base beside that of TestPages. The two overrides turn the same recording into one of an
// ergometer.
class ErgometerPages : public TestPages, public ::testing::WithParamInterface<WeightCase>
{
protected:
    int64_t deviceType() const override { return 2; }
    NSSpeedObject deviceOf(int64_t) const override { return NSSpeedObject(-1.0f, -1.0f, 100.0f, 60.0f); }
};

TEST_P(ErgometerPages, METsTakeTheTestsWeight)
{
    const WeightCase& c = GetParam();
    test_->weight = c.testWeight;
    // The patient's 82 kg would give 1200 / 287 + 1 = 5.2, a text that no case expects, so a page
    // that reads the wrong weight fails.
    if (c.patientWeight)
        patient_->weight = *c.patientWeight;
    else
        test_->patient = nullptr;
    ManualEvent* mark = ManualEvent::create();
    mark->test = test_;
    // Inside the first stage, which lasts until 200 s.
    mark->second = 150.0f;

    ASSERT_FALSE(pages()
                     .buildEvent(mark, QSizeF(eventPageWidth(10.0f, 1), 1200), NSStressTestDataManager::kRunning,
                                 25.0f, 10.0f, 3, 1)
                     .isNull());
    // The rows are compared before the next page is built, which replaces them.
    ASSERT_EQ(renderer.rows.size(), 2);
    EXPECT_EQ(renderer.rows[0], QStringList({"Mark", "Time: 02:30", "Power: 100 W", c.mets})) << "event page";
    ASSERT_FALSE(pages().buildLevelReportSize(*stage1, QSizeF(297 * kPx, 210 * kPx), 1).isNull());
    ASSERT_EQ(renderer.rows.size(), 2);
    EXPECT_EQ(renderer.rows[0].last(), QString::fromLatin1(c.mets)) << "stage page";
}

// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores; hence 64_5 for 64.5.
INSTANTIATE_TEST_SUITE_P(
    Pages, ErgometerPages,
    ::testing::Values(
        // 100 W × 12 / (3.5 × weight) + 1
        WeightCase{"testOf70kg", 82.0f, 70.0f, "METs: 5.9"},
        WeightCase{"testOf64_5kg", 82.0f, 64.5f, "METs: 6.3"},
        WeightCase{"testWithoutWeight", 82.0f, 0.0f, "METs: 5.9"},
        WeightCase{"negativeWeightOfAnArchive", 82.0f, -64.5f, "METs: 5.9"},
        WeightCase{"noPatient", std::nullopt, 64.5f, "METs: 6.3"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PageCountCase
{
    const char* name;
    int stagesRun;
    bool warmUpAndDeepBreathing;
    int cyclesPages;
};

void PrintTo(const PageCountCase& c, std::ostream* os)
{
    *os << c.name;
}

class CyclesPages : public Records, public ::testing::WithParamInterface<PageCountCase>
{
};

// Counts the resting ECG, the optional two levels and the stages that ran, then rounds up to pages
// of six: 1 + 2 + 10 = 13 phases need three pages, 1 + 2 + 9 = 12 need two.
TEST_P(CyclesPages, SixPhasesAPage)
{
    const PageCountCase& c = GetParam();
    StressTest* test = newTest(readyPatient());
    const auto level = [&](const QString& posture) {
        StaticLevel* made = Patient::createStaticLevel();
        made->duration = 60.0f;
        made->posture = posture;
        made->test = test;
        return made;
    };
    test->staticECG = level(QStringLiteral("Sit"));
    if (c.warmUpAndDeepBreathing) {
        test->warmup = level(QStringLiteral("Stand"));
        test->deepbreathing = level(QStringLiteral("Sit"));
    }
    // The last two stages never ran and must not count. With them, the twelve phases would be
    // fourteen and need a third page.
    for (int i = 0; i < c.stagesRun + 2; ++i)
        stage(test, float(i + 1), QStringLiteral("Stress %1").arg(i + 1), 60.0f)->duration_real = i < c.stagesRun ? 60.0f : -1.0f;
    NSStressTestDataManager files;
    WatchedRenderer renderer;
    EXPECT_EQ(StressTestPages(*test, files, renderer).sampleCardiacPages(), c.cyclesPages);
}

INSTANTIATE_TEST_SUITE_P(Pages, CyclesPages,
                         ::testing::Values(PageCountCase{"thirteenPhases", 10, true, 3},
                                           PageCountCase{"twelvePhases", 9, true, 2},
                                           PageCountCase{"sixPhases", 5, false, 1},
                                           PageCountCase{"restingOnly", 0, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A page's time reads whole seconds; a fraction past 59.5 carries into the minute.
TEST(PageTimeText, ReadsWholeSecondsAndCarriesIntoTheMinute)
{
    // Rounding comes before the split into minutes: 119.6 becomes 120 and so 02:00, never 01:60.
    // There are no hours, so 3600 reads 60:00.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "Time: 00:00"}, {59.4f, "Time: 00:59"}, {59.6f, "Time: 01:00"}, {119.6f, "Time: 02:00"},
        {754.9f, "Time: 12:35"}, {3600.0f, "Time: 60:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(StressTestPages::timeText(seconds), QString::fromLatin1(text)) << seconds;
}

TEST_F(Records, PageTotalCountsEveryEventWhenMarksArePrinted)
{
    StressTest* test = newTest(readyPatient());
    // One event is marked for print and one is not; both add a page, as does the maximum heart
    // rate set below, which makes the difference of three.
    for (bool print : {true, false}) {
        STEvent* event = STEvent::create();
        event->test = test;
        event->print = print;
    }
    MaxHREvent* maxHR = MaxHREvent::create();
    maxHR->second = 12.0f;
    test->maxHREvent = maxHR;
    NSStressTestDataManager files;
    WatchedRenderer renderer;
    const StressTestPages pages(*test, files, renderer);
    StressTestPages::Sections sections;
    const int withMarks = pages.printPagesNumberTabularPageNumber(2, sections);
    sections.marks = false;
    const int withoutMarks = pages.printPagesNumberTabularPageNumber(2, sections);
    EXPECT_EQ(withMarks - withoutMarks, 3);
    // Summary, two tabular, trend, full disclosure; no phase ran.
    EXPECT_EQ(withoutMarks, 5);
}

} // namespace

} // namespace corvana
