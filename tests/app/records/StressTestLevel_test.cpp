/*
 * Checks how a stage derives its times, texts, METs, pressures, events and ST from its own fields
 * and from the test it belongs to. Before each case the fixture builds one test with a finished, a
 * running and a pending stage, which lets the cases tell planned seconds from performed ones.
 * Events are tied to the test by their second, and the stage picks its own by its time span;
 * recorded values come from an in-memory recording that the case fills. The last cases follow a
 * stage through its dictionary form and through a save and a restart.
 */
#include "app/records/StressTestLevel.h"

#include "app/records/BPEvent.h"
#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/STEvent.h"
#include "app/records/SpO2Event.h"
#include "tests/app/records/RecordsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvana {
namespace {

class Stage : public test::Records
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        test = newTest(readyPatient());
        // A finished 180-s stage run for 170 s, a running 180-s stage and a pending one.
        a = stage(test, 1.0f, QStringLiteral("Stress 1"), 180.0f);
        a->setState(2);
        a->duration_real = 170.0f;
        b = stage(test, 2.0f, QStringLiteral("Stress 2"), 180.0f);
        b->setState(1);
        b->duration_real = 20.0f;
        c = stage(test, 3.0f, QStringLiteral("Recovery 1"), 60.0f);
    }

    // Places a fresh record in the test and hands it back, so that a case can keep the pointer and
    // compare by identity later. ST events are set up by hand instead, as the stage looks at their
    // atSecond.
    template <typename Record>
    Record* at(Record* record, float second)
    {
        record->second = second;
        record->test = test;
        return record;
    }

    StressTest* test = nullptr;
    StressTestLevel* a = nullptr;
    StressTestLevel* b = nullptr;
    StressTestLevel* c = nullptr;
};

TEST_F(Stage, BeginsAfterThePlannedOrPerformedTimeOfTheStagesBefore)
{
    EXPECT_EQ(a->beginSecond(), 0.0f);
    EXPECT_EQ(b->beginSecond(), 170.0f);
    // 170 s performed by the finished a plus the 180 s planned for b, which still runs; b's 20 s
    // so far would give 190.
    EXPECT_EQ(c->beginSecond(), 350.0f);
    EXPECT_FLOAT_EQ(c->endSecond(), 350.0f - 1.1f) << "a stage not yet begun has duration_real -1";
    EXPECT_EQ(StressTestLevel::create()->beginSecond(), 0.0f);
    EXPECT_TRUE(c->isRecoveryLevel());
    EXPECT_FALSE(b->isRecoveryLevel());
}

TEST_F(Stage, ShortNameIsWhatFollowsTheFirstBlank)
{
    // Only the first blank cuts, hence "1 b". A name without a blank, or with one in first place,
    // comes back whole.
    const std::pair<const char*, const char*> names[] = {
        {"Stress 3", "3"}, {"Recovery", "Recovery"}, {" Stress 3", " Stress 3"}, {"Recovery 1 b", "1 b"}, {"", ""}};
    for (const auto& [name, shortName] : names) {
        a->name = QString::fromLatin1(name);
        EXPECT_EQ(a->stringShortName(), QString::fromLatin1(shortName)) << name;
    }
}

TEST_F(Stage, ColourTravelsAsFourNumbers)
{
    a->backgroundColor = QStringLiteral("0.137;0.639;0.651;0.500");
    EXPECT_EQ(a->bgColor(), QColor::fromRgbF(0.137f, 0.639f, 0.651f, 0.5f));
    // Exactly four numbers make a colour; with three, none or five the stage falls back to white.
    for (const char* text : {"0.137;0.639;0.651", "", "1;0;0;1;0"}) {
        a->backgroundColor = QString::fromLatin1(text);
        EXPECT_EQ(a->bgColor(), QColor(Qt::white)) << text;
    }
    a->backgroundColor.clear();
    EXPECT_EQ(a->bgColor(), QColor(Qt::white));

    a->setBgColor(QColor::fromRgbF(0.137f, 0.639f, 0.651f, 0.5f));
    EXPECT_EQ(a->backgroundColor(), QStringLiteral("0.137;0.639;0.651;0.500"));
    // A colour given as HSV is not taken over: the text keeps the RGB value set just before.
    a->setBgColor(QColor::fromHsvF(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(a->backgroundColor(), QStringLiteral("0.137;0.639;0.651;0.500"));
}

TEST_F(Stage, LoadAndMETsFollowTheDeviceOfTheTest)
{
    a->targetSpeed = 2.7f;
    a->targetGrade = 10.0f;
    a->targetPower = 100.0f;
    test->device_Type = 1;
    EXPECT_EQ(a->stringName(), QStringLiteral("Stress 1 (2.7km/h 10.0%)"));
    const float treadmill = a->METs();

    test->device_Type = 2;
    test->weight = 0.0f;
    EXPECT_EQ(a->stringName(), QStringLiteral("Stress 1 (100W)"));
    // 1200 / 245 + 1 = 5.898, which the texts below round to 6; the Vo2 is 5.898 × 3.5 = 20.6,
    // taken from the unrounded METs.
    EXPECT_FLOAT_EQ(a->METs(), 100.0f * 12.0f / (3.5f * 70.0f) + 1.0f) << "no weight counts as 70 kg";
    EXPECT_EQ(a->stringShortMETsVO2(), QStringLiteral("6"));
    EXPECT_EQ(a->stringMETsVO2(), QStringLiteral("METs: 6  Vo2: 20.6"));
    EXPECT_NE(treadmill, a->METs());
    a->fromPower = 50.0f;
    EXPECT_FLOAT_EQ(a->fromMET(), 50.0f * 12.0f / (3.5f * 70.0f) + 1.0f);
}

TEST_F(Stage, BloodPressuresCountUpToThreeSecondsAfterTheStage)
{
    // Stage b runs from 170 for 20 s.
    at(Patient::createBPResult(), 169.5f);
    // The stage ends at 190, so 193 is the last second that counts and 193.5 is too late, while
    // 169.5 lies before the begin. The end follows the 20 s performed, not the 180 s planned.
    BPResult* last = at(Patient::createBPResult(), 193.0f);
    last->systolic = 180.0f;
    last->diastolic = 95.0f;
    last->heartRate = 150.0f;
    at(Patient::createBPResult(), 193.5f);
    ASSERT_EQ(b->myBPs().size(), 1);
    EXPECT_EQ(b->myBPs().last(), last);
    // Systolic times heart rate: 180 × 150.
    EXPECT_EQ(b->getBPHRString(), QStringLiteral("27000"));
    EXPECT_TRUE(c->myBPs().isEmpty());
    EXPECT_EQ(c->getBPHRString(), QString());
}

TEST_F(Stage, EventsOfTheStageLetAHighPressureEventStandForItsMeasurement)
{
    // Stage a plans 0 to 180 s.
    at(Patient::createBPResult(), 95.0f);
    // Only 0.4 s from the measurement at 95, so the event is listed and the measurement is not.
    // The pair at 120 and 121 is a full second apart and both stay.
    BPEvent* replacing = at(Patient::createBPEvent(), 95.4f);
    BPResult* apart = at(Patient::createBPResult(), 120.0f);
    BPEvent* separate = at(Patient::createBPEvent(), 121.0f);
    // A manual event at second 0 is not listed, whereas the ST events at 0 and at the planned end
    // of 180 both are.
    at(Patient::createManualEvent(), 0.0f);
    ManualEvent* mark = at(Patient::createManualEvent(), 10.0f);
    SpO2Event* low = at(Patient::createSpo2Event(), 20.0f);
    STEvent* atBegin = Patient::createSTEvent();
    atBegin->atSecond = 0.0f;
    atBegin->test = test;
    STEvent* atEnd = Patient::createSTEvent();
    atEnd->atSecond = 180.0f;
    atEnd->test = test;

    // The list goes by kind, not by time: measurements, pressure events, marks, SpO2, then ST.
    // QList compares pointers, so these must be the very same objects.
    EXPECT_EQ(a->events(), (QList<StoredObject*>{apart, replacing, separate, mark, low, atBegin}));
}

// Stage b ran seconds 170 to 189: its values are those of second 189, its last, not those of
// second 190, the first of the stage after it.
TEST_F(Stage, ShowsRecordedValuesOfItsLastSecond)
{
    test::RecordedSeconds recorded;
    // Picks index 10 of the twelve levels. Stored levels are thousandths of the value returned:
    // -100 reads as -0.100.
    test->printSTLead = 10;
    recorded.hr[{0, 189}] = 151;
    recorded.hr[{0, 190}] = 160;
    recorded.spo2[{3, 189}] = 97;
    for (int second = 170; second <= 190; ++second) {
        std::array<int16_t, 12> levels{};
        levels[10] = int16_t(-second);
        recorded.st[{3, second}] = levels;
    }
    recorded.st[{3, 189}][10] = -100;
    recorded.st[{3, 190}][10] = -40;
    EXPECT_EQ(b->HR(recorded), QStringLiteral("151 bpm"));
    EXPECT_EQ(b->descriptionSpO2String(recorded), QStringLiteral("97"));
    EXPECT_EQ(c->descriptionSpO2String(recorded), QStringLiteral("-"));
    // The highest signed value counts: -0.100 beats the -0.170 to -0.188 of the seconds before.
    // Taking in second 190 would give -0.040.
    EXPECT_FLOAT_EQ(b->maximumSTValue(recorded), -0.100f);
    EXPECT_FLOAT_EQ(b->endSecondSTValue(recorded).value_or(0.0f), -0.100f);
    // A stage of one second has that second's ST.
    b->duration_real = 1.0f;
    EXPECT_FLOAT_EQ(b->maximumSTValue(recorded), -0.170f);
    b->duration_real = 0.0f;
    // With no second to read, -10000 stands for "no value"; callers must not show it as a level.
    EXPECT_EQ(b->maximumSTValue(recorded), -10000.0f);
}

TEST_F(Stage, DictionaryKeepsItsKeysAndComesBackWithoutItsTest)
{
    a->backgroundColor = QStringLiteral("0.137;0.639;0.651;0.500");
    a->targetSpeed = 2.7f;
    a->targetGrade = 10.0f;
    a->fromSpeed = 1.7f;
    a->targetDuration = 15.0f;
    // Not among the exported keys below, so it reads 0 after the import.
    a->firstBPSecond = 120.0f;
    const PlistDict exported = a->exportToDictionary();
    EXPECT_EQ(exported.keys(),
              (QStringList{"name", "duration", "duration_real", "duration_space", "bgColor", "target_speed",
                           "target_slope", "target_power", "from_speed", "from_grade", "from_power", "target_duration",
                           "state"}));
    EXPECT_EQ(exported.value(QStringLiteral("state")), QVariant(qint64(2)));

    StressTestLevel* imported = StressTestLevel::importFromDictionary(exported.toMap());
    EXPECT_EQ(imported->stresstest(), nullptr);
    EXPECT_EQ(imported->exportToDictionary(), exported);
    EXPECT_EQ(imported->firstBPSecond(), 0.0f);

    StressTestLevel* sparse = StressTestLevel::importFromDictionary({{QStringLiteral("name"), QStringLiteral("Stress 9")}});
    EXPECT_EQ(sparse->duration_real(), 0.0f) << "a missing duration_real reads 0, not the factory's -1";
    EXPECT_FALSE(sparse->stateInner.isSet());
}

TEST_F(Stage, SavesOnlyThroughATestWithAPatient)
{
    EXPECT_FALSE(StressTestLevel::create()->save());
    StressTestLevel* orphan = StressTestLevel::create();
    // A test alone is not enough: without a patient behind it the stage refuses to save.
    orphan->stresstest = Patient::createStressTest();
    EXPECT_FALSE(orphan->save());
    EXPECT_TRUE(a->save());
}

TEST_F(Stage, InMemoryValuesStartEmptyWhenLoaded)
{
    a->setCanJumpToLevel(true);
    a->setPrintAutoActionAtSecond(30);
    a->setPrintAUtoIntervalSecond(60);
    ASSERT_TRUE(a->save());
    // The key is taken as text before the restart and is what leads back to the test afterwards.
    // The stage sorted first is a, whose 170 s were stored, unlike the three values set above.
    const QString key = test->URI();
    restart();
    StressTestLevel* loaded = Patient::stressTestFrom(key)->myLevels().first();
    EXPECT_FALSE(loaded->canJumpToLevel());
    EXPECT_EQ(loaded->printAutoActionAtSecond(), 0);
    EXPECT_EQ(loaded->printAUtoIntervalSecond(), 0);
    EXPECT_EQ(loaded->duration_real(), 170.0f);
}

} // namespace
} // namespace corvana
