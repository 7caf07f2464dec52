/*
 * Checks the figures a stress test derives from its recording: highest heart rate, blood
 * pressures, ST extremes, top events, work capacity, speed and grade. A test adds a stage with
 * ranFor(), fills `recorded` by recording and second, then hands `recorded` to the methods of
 * test_ and reads back the returned values or the records now attached to test_. Stage and
 * recording must both be in place before a calculation, because the stage's real duration decides
 * which recorded seconds count. The last cases repeat the calculations to show when earlier
 * results are kept and when they and their stored rows go.
 */
#include "app/records/BPResult.h"
#include "app/records/MaxHREvent.h"
#include "app/records/STStressResult.h"
#include "app/records/STTopEvent.h"
#include "tests/app/records/RecordsTestSupport.h"

#include "libs/orvale/OCOrvale.h"
#include "platform/plist/PropertyList.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvana {
namespace {

// First half of the keys into `recorded`; the second half is the second within that recording.
// Values under another first half must not count as exercise.
constexpr int kExercise = 3;

class TestResults : public test::Records
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up ends this one too, so no patient or test is made on a
        // half-built fixture.
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        patient_ = readyPatient();
        test_ = newTest(patient_);
    }
    // One finished stage of the given recorded length.
    void ranFor(float seconds)
    {
        StressTestLevel* made = stage(test_, 1.0f, QStringLiteral("Stress 1"), 60.0f);
        // The planned length stays 60 s whatever is passed; the calculations are expected to
        // follow this real length, so 600 gives ten times the planned seconds.
        made->duration_real = seconds;
        made->setState(3);
    }
    // Setting `test` is all that attaches the reading; the diastolic value is fixed because no
    // check depends on it.
    BPResult* bp(float second, float systolic, float heartRate)
    {
        BPResult* result = BPResult::create();
        result->second = second;
        result->systolic = systolic;
        result->diastolic = 80.0f;
        result->heartRate = heartRate;
        result->test = test_;
        return result;
    }

    Patient* patient_ = nullptr;
    StressTest* test_ = nullptr;
    // Passed to each calculation in place of recording files, so a test can change or empty it
    // between two calls.
    test::RecordedSeconds recorded;
};

struct MaxHRCase
{
    const char* label;
    // The index is the second: in {0, 150, 160, 160, 120} the highest rate, 160, stands at seconds
    // 2 and 3, and the event is expected at 3.
    std::vector<int16_t> rates;
    float hr; // 0: no event
    float second;
};

class MaxHREventFromRates : public TestResults, public ::testing::WithParamInterface<MaxHRCase>
{
};

TEST_P(MaxHREventFromRates, TakesTheLatestOfTheHighestRates)
{
    test_->addMaximumHREventWith(GetParam().rates);
    MaxHREvent* event = test_->maxHREvent();
    // Returns before the checks below, which would dereference the null event.
    if (GetParam().hr == 0.0f) {
        EXPECT_EQ(event, nullptr);
        return;
    }
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->hr(), GetParam().hr);
    EXPECT_EQ(event->second(), GetParam().second);
    EXPECT_EQ(event->test(), test_);
    EXPECT_TRUE(event->print());
}

// Each label becomes part of a test name, so it must be unique and hold only letters, digits and
// underscores. A maximum at second 0 is expected to give no event, just like an empty or all-zero
// list.
INSTANTIATE_TEST_SUITE_P(TestResults, MaxHREventFromRates,
                         ::testing::Values(MaxHRCase{"later_of_equal", {0, 150, 160, 160, 120}, 160.0f, 3.0f},
                                           MaxHRCase{"empty", {}, 0.0f, 0.0f},
                                           MaxHRCase{"all_zero", {0, 0, 0}, 0.0f, 0.0f},
                                           MaxHRCase{"maximum_at_second_0", {170, 150, 120}, 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TestResults, BloodPressuresBeforeASecondAndTheHighest)
{
    EXPECT_EQ(test_->maximumBP(), nullptr);
    EXPECT_EQ(test_->maximumBPHR(), -1.0f);
    BPResult* early = bp(300.0f, 180.0f, 120.0f);
    BPResult* late = bp(600.0f, 180.0f, 150.0f);
    // Created last but earliest in time, so the lookup at 299.9 s only succeeds if it goes by
    // `second` and not by order of creation.
    BPResult* rest = bp(0.0f, 130.0f, 70.0f);
    EXPECT_EQ(test_->maximumBP(), early);
    // The two maxima may come from different readings: equal systolic values leave the earlier one
    // as maximumBP(), while the product is larger for the later one, 180 × 150 = 27000 against 180
    // × 120 = 21600.
    EXPECT_EQ(test_->maximumBPHR(), 180.0f * 150.0f);
    EXPECT_EQ(test_->BPbefore(299.9f), rest);
    // The limit is inclusive: a reading taken exactly at the given second counts.
    EXPECT_EQ(test_->BPbefore(300.0f), early);
    EXPECT_EQ(test_->BPbefore(10000.0f), late);
    EXPECT_EQ(test_->BPbefore(-1.0f), nullptr);
}

TEST_F(TestResults, ZeroLengthExerciseHasNoMaximaAndNoLead)
{
    ranFor(0.0f);
    // Second 0 does hold values, so the empty results below come from the stage's length and not
    // from a lack of data.
    recorded.hr[{kExercise, 0}] = 150;
    recorded.st[{kExercise, 0}] = {-300};
    EXPECT_EQ(test_->maximumHR(recorded), 0);
    EXPECT_EQ(test_->maximumSTDepression(recorded), 0.0f);
    EXPECT_EQ(test_->foundMaximumSTLead(recorded), -1);
}

TEST_F(TestResults, MaximaOfTheKeptExerciseRecording)
{
    ranFor(4.0f);
    // With 4 s run, seconds 0 to 3 count. The 200 at second 4 is past the end and the 190 belongs
    // to another recording, which leaves 171.
    recorded.hr = {{{kExercise, 0}, 90}, {{kExercise, 3}, 171}, {{kExercise, 4}, 200}, {{0, 1}, 190}};
    // Second 2 is unreadable and repeats second 1; second 4 lies past the phase.
    recorded.st = {{{kExercise, 1}, {0, 0, -250}}, {{kExercise, 3}, {0, -100}}, {{kExercise, 4}, {-900}}};
    EXPECT_EQ(test_->maximumHR(recorded), 171);
    // Samples are thousandths of a millivolt: -250 gives -0.25.
    EXPECT_FLOAT_EQ(test_->maximumSTDepression(recorded), -0.25f);
}

TEST_F(TestResults, StResultsLeaveOutWhatTheTestLacksAndWhatIsNotPrinted)
{
    STStressResult* up = STStressResult::create();
    STStressResult* depression = STStressResult::create();
    up->print = false;
    depression->print = true;
    test_->stResultUpSTSlope = up;
    test_->stResultMaximumSTDepression = depression;
    // The order is fixed by the kind of result, not by creation: `up` was made first but comes
    // second. The kinds the test lacks are left out, not returned as nulls.
    EXPECT_EQ(test_->stResults(), QList<STStressResult*>({depression, up}));
    EXPECT_EQ(test_->stResultsPrintOnly(), QList<STStressResult*>({depression}));
}

class WorkCapacity : public TestResults
{
protected:
    // An ergometer run of 600 s: 100 /min until second 40, 121 /min from there rising to 169 at
    // second 499 and 170 at second 500, then falling by 1 /min every 10 s (recorded up to second
    // 700); the power is 2 W per beat above 60.
    void rampRun()
    {
        test_->device_Type = 2;
        ranFor(600.0f);
        for (int s = 0; s < 700; ++s) {
            // Integer division shapes the ramp: at second 499 it adds 459 * 48 / 459 = 48, giving
            // 169, so 170 is reached only at second 500. From second 501 the rate restarts at 110;
            // seconds 590 to 599 give 110 - 9 = 101.
            const int rate = s < 40 ? 100 : s < 500 ? 121 + (s - 40) * 48 / 459 : s == 500 ? 170 : 110 - (s - 500) / 10;
            recorded.hr[{kExercise, s}] = rate;
            recorded.device[{kExercise, s}] = NSSpeedObject(0.0f, 0.0f, float(2 * (rate - 60)), 60.0f);
        }
    }
};

TEST_F(WorkCapacity, LinearSamplesRunFromTheFirst120ToTheFirstAbove169)
{
    rampRun();
    std::vector<double> powers, hrs;
    test_->getPWCSample(powers, hrs, true, 70.0f, recorded);
    // Seconds 40 to 500, both ends included, make 461 samples; the last has 2 × (170 - 60) = 220
    // W.
    ASSERT_EQ(powers.size(), 461u);
    EXPECT_EQ(hrs.front(), 121.0);
    EXPECT_EQ(hrs.back(), 170.0);
    EXPECT_EQ(powers.back(), 220.0);
}

TEST_F(WorkCapacity, StageSamplesAreTheLastTenSecondsOfEveryStageThatRan)
{
    rampRun();
    // Follows the 600 s of the first stage, so it covers seconds 600 to 659 of the same recording.
    // Its last ten, 650 to 659, have a rate of 110 - 15 = 95 and a power of 2 × (95 - 60) = 70 W.
    StressTestLevel* second = stage(test_, 2.0f, QStringLiteral("Stress 2"), 60.0f);
    second->duration_real = 60.0f;
    second->setState(3);
    stage(test_, 3.0f, QStringLiteral("Stress 3"), 60.0f); // never ran
    std::vector<double> powers, hrs;
    test_->getPWCSample(powers, hrs, false, 70.0f, recorded);
    // Ten samples from each of the two stages that ran, in stage order; the third adds none.
    ASSERT_EQ(hrs.size(), 20u);
    EXPECT_EQ(hrs[0], 101.0);
    EXPECT_EQ(hrs[9], 101.0);
    EXPECT_EQ(hrs[10], 95.0);
    EXPECT_EQ(powers[10], 70.0);
}

TEST_F(WorkCapacity, WithoutAWeightTheCapacityIsPer70KgAndTheSamplesAreLogged)
{
    rampRun();
    // A weight of 0 means none was entered; the capacity is then expected to be divided by 70 kg.
    test_->weight = 0.0f;
    std::vector<double> powers, hrs;
    test_->getPWCSample(powers, hrs, true, 70.0f, recorded);
    // The same samples PWC() should use, worked out separately so its results can be compared:
    // index 0 belongs to pwc130 and index 2 to pwc170.
    const std::vector<double> watts = OCOrvale::getPWC(powers, hrs);
    float pwc130 = -1, pwc150 = -1, pwc170 = -1;
    test_->PWC(pwc130, pwc150, pwc170, true, true, recorded);
    EXPECT_GT(pwc130, 0.0f);
    EXPECT_FLOAT_EQ(pwc130, float(watts[0]) / 70.0f);
    EXPECT_FLOAT_EQ(pwc170, float(watts[2]) / 70.0f);
    EXPECT_EQ(PropertyList::readFile(docs.filePath("hrs.plist")).toList().size(), 461);
    // The rates are doubles in memory but must be logged as whole numbers.
    EXPECT_EQ(PropertyList::readFile(docs.filePath("hrs.plist")).toList().front().typeId(), QMetaType::LongLong);
}

TEST_F(WorkCapacity, TheGradeReadsOneSecondMoreThanTheSpeed)
{
    test_->device_Type = 1;
    ranFor(3.0f);
    recorded.device[{kExercise, 2}] = NSSpeedObject(4.0f, 6.0f, -1.0f, -1.0f);
    // Three seconds ran, 0 to 2, so second 3 is one past the end: its speed of 5 must be ignored
    // while its grade of 8 is taken. The load here equals the speed.
    recorded.device[{kExercise, 3}] = NSSpeedObject(5.0f, 8.0f, -1.0f, -1.0f);
    EXPECT_EQ(test_->maximumSpeed(recorded), 4.0f);
    EXPECT_EQ(test_->maximumLoad(recorded), 4.0f);
    EXPECT_EQ(test_->maximumGrade(recorded), 8.0f);
}

class ExtremeST : public TestResults
{
protected:
    // Three seconds: lead 2 falls to -0.25 mV at second 1, lead 4 rises to 0.3 mV at second 2
    // together with lead 7 (the lower lead wins), slopes peak in lead 5 at second 0 and fall
    // in lead 1 at second 2. Only the recording of the given type holds them.
    void recordThreeSeconds(int type)
    {
        ranFor(3.0f);
        // The position in each list is the lead, counted from 0, and a list may stop before the
        // last lead.
        recorded.st[{type, 0}] = {10, 20};
        recorded.st[{type, 1}] = {0, 0, -250};
        recorded.st[{type, 2}] = {0, 0, 0, 0, 300, 0, 0, 300};
        recorded.slopes[{type, 0}] = {0, 0, 0, 0, 0, 1.5f};
        recorded.slopes[{type, 2}] = {0, -0.7f};
    }
    // Takes any record with st(), second() and lead(), so results and top events share it. A null
    // record ends only this helper; the calling test goes on.
    static void expectAt(const auto* record, float st, float second, qint64 lead)
    {
        ASSERT_NE(record, nullptr);
        EXPECT_FLOAT_EQ(record->st(), st);
        EXPECT_EQ(record->second(), second);
        EXPECT_EQ(record->lead(), lead);
    }
    // Returns null when no event has the type, which expectAt() then reports as a failure.
    STTopEvent* topOfType(qint64 type) const
    {
        for (STTopEvent* event : test_->topEvents()) {
            if (event->type() == type)
                return event;
        }
        return nullptr;
    }
    // Switches the leads that may yield top events; the six ST results do not depend on it.
    void allLeads(bool on) { test_->letStressTestEvent_Available_Leads(QList<bool>(12, on)); }
};

TEST_F(ExtremeST, SixResultsCoverEveryLeadOfTheKeptRecording)
{
    // With every event lead off, the six results must still be found.
    allLeads(false);
    recordThreeSeconds(kExercise);
    test_->cauculateST(recorded);
    expectAt(test_->stResultMaximumSTDepression(), -0.25f, 1.0f, 2);
    expectAt(test_->stResultMaximumDeltaSTDepression(), -0.25f, 1.0f, 2);
    expectAt(test_->stResultMaximumSTElevation(), 0.3f, 2.0f, 4);
    EXPECT_FLOAT_EQ(test_->stResultUpSTSlope()->slope(), 1.5f);
    EXPECT_EQ(test_->stResultUpSTSlope()->lead(), 5);
    EXPECT_FLOAT_EQ(test_->stResultDownSTSlope()->slope(), -0.7f);
    EXPECT_EQ(test_->stResultDownSTSlope()->second(), 2.0f);
    EXPECT_EQ(test_->stResults().size(), 6);
}

TEST_F(ExtremeST, TheReportSummaryComputesTheResultsOnlyWhenTheTestHasNone)
{
    recordThreeSeconds(kExercise);
    EXPECT_TRUE(test_->reportSummery(recorded).isEmpty());
    ASSERT_EQ(test_->stResults().size(), 6);
    // Serves as a marker: the flag would not be expected to stay off if the second summary
    // replaced this result.
    test_->stResultMaximumSTDepression()->print = false;
    test_->reportSummery(recorded);
    EXPECT_FALSE(test_->stResultMaximumSTDepression()->print()) << "kept, not recomputed";
}

TEST_F(ExtremeST, ZeroLengthExerciseLeavesNoResultsAndNoTopEvents)
{
    allLeads(true);
    ranFor(0.0f);
    test_->cauculateST(recorded);
    test_->cauculateTopST(recorded);
    EXPECT_TRUE(test_->stResults().isEmpty());
    EXPECT_TRUE(test_->topEvents().isEmpty());
}

TEST_F(ExtremeST, ReportRecomputeOfAClosedTestReadsTheKeptRecording)
{
    allLeads(true);
    recordThreeSeconds(kExercise); // the working files are closed once the test is stored
    test_->cauculateTopST(recorded);
    ASSERT_EQ(test_->topEvents().size(), 4);
    expectAt(topOfType(1), -0.25f, 1.0f, 2);
}

TEST_F(ExtremeST, WithEveryEventLeadOffTheTopEventsGoButTheResultsStay)
{
    allLeads(false);
    recordThreeSeconds(kExercise);
    test_->cauculateTopST(recorded);
    test_->cauculateST(recorded);
    EXPECT_TRUE(test_->topEvents().isEmpty());
    // The lead search follows the event leads too, so it finds none although lead 2 holds a
    // depression.
    EXPECT_EQ(test_->foundMaximumSTLead(recorded), -1);
    EXPECT_EQ(test_->stResults().size(), 6);
}

// Rebuilt again and again, as the report and its reset do: over a recording that cannot be read
// (its folder out of reach) the results stay as they were; over one whose exercise ran no second
// none is left, and no row of a result that was not found stays in the store.
struct Rebuild
{
    const char* name;
    bool outOfReach;
};

// GoogleTest finds this overload by argument type and shows the case's name in its messages
// instead of raw bytes.
void PrintTo(const Rebuild& c, std::ostream* os)
{
    *os << c.name;
}

class RebuiltResults : public ExtremeST, public ::testing::WithParamInterface<Rebuild>
{
protected:
    // Counts rows in the store itself, which also shows results no longer attached to the test. A
    // failed fetch counts as 0.
    static qsizetype storedResultRows()
    {
        return RecordStore::shared().fetch(STStressResult::kEntity).value_or(QList<StoredObject*>{}).size();
    }
};

TEST_P(RebuiltResults, LeaveNoRowsOfResultsNotFound)
{
    allLeads(true);
    recordThreeSeconds(kExercise);
    test_->cauculateST(recorded);
    test_->cauculateTopST(recorded);
    ASSERT_EQ(test_->stResults().size(), 6);
    const qsizetype events = test_->topEvents().size();
    // One case empties the recording but leaves the stage at 3 s; the other keeps the recording
    // but cuts the stage to 0 s. Only the second may clear the results.
    if (GetParam().outOfReach)
        recorded = test::RecordedSeconds{};
    else
        test_->myLevels().first()->duration_real = 0.0f;
    // Several rounds, so that rows left behind by each rebuild would add up and show in the count.
    for (int rebuild = 0; rebuild < 3; ++rebuild) {
        test_->cauculateST(recorded);
        test_->cauculateTopST(recorded);
    }
    const qsizetype kept = GetParam().outOfReach ? 6 : 0;
    EXPECT_EQ(test_->stResults().size(), kept);
    EXPECT_EQ(storedResultRows(), kept);
    if (GetParam().outOfReach) {
        expectAt(test_->stResultMaximumSTDepression(), -0.25f, 1.0f, 2);
        EXPECT_EQ(test_->topEvents().size(), events);
    }
}

INSTANTIATE_TEST_SUITE_P(RecordedSurvives, RebuiltResults,
                         ::testing::Values(Rebuild{"RecordingOutOfReach", true}, Rebuild{"NoSecondOfExercise", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana
