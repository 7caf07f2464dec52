/*
 * Checks the event and result records of a stress test: the texts they form, the dictionaries they
 * are exported to and read from, and how they are saved and removed. The fixture builds one test
 * with set limits and two stages; small helpers attach a record to it, fill in values and return
 * the record or its text. A table of Text rows drives the wording checks, while a typed suite runs
 * one round trip of export and import for each listed record kind. Texts that name a limit or a
 * stage take it from the test, so the helpers set the record's test before they ask for the text.
 */
#include "app/records/BPEvent.h"
#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/STEvent.h"
#include "app/records/STStressResult.h"
#include "app/records/STTopEvent.h"
#include "app/records/SpO2Event.h"
#include "tests/app/records/RecordsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvana {
namespace {

class EventRecord : public test::Records
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up ends this one too, so that no test is built on a
        // store that did not come up.
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        test = newTest(readyPatient());
        // These limits come back word for word in the expected texts, as "≥ 200/110 mmHg" and "≤
        // 90%, duration 15s"; changing one here means changing the table below.
        test->event_BP_Sys = 200.0f;
        test->evnet_BP_Dia = 110.0f;
        test->event_SpO2_Value = 90.0f;
        test->event_SpO2_Duration = 15.0f;
        // Stress 1 has run for 120 s and Stress 2 for 30 s, so together they cover 0 to 150 s. The
        // 125.7 s that stInV5() sets therefore falls 5.7 s into Stress 2.
        stage(test, 1.0f, QStringLiteral("Stress 1"), 120.0f)->setState(2);
        test->myLevels()[0]->duration_real = 120.0f;
        stage(test, 2.0f, QStringLiteral("Stress 2"), 120.0f)->setState(1);
        test->myLevels()[1]->duration_real = 30.0f;
    }

    // Null until SetUp() has run. The table rows are built without a fixture, so their functions
    // get the test as an argument instead of capturing it.
    StressTest* test = nullptr;
};

struct Text
{
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and has to differ from row to row.
    const char* what;
    std::function<QString(StressTest*)> make;
    // UTF-8, since the texts contain arrows and "≥"; it is read with fromUtf8() for the
    // comparison.
    const char* expected;
};

class EventText : public EventRecord, public ::testing::WithParamInterface<Text>
{
};

TEST_P(EventText, ReadsAsTheScreensAndTheReportShowIt)
{
    EXPECT_EQ(GetParam().make(test), QString::fromUtf8(GetParam().expected));
}

// Links the record to the test and hands it back with its own type, so that a call can be chained
// on it. The test's lists and relations are not touched here.
template <typename Record>
Record* of(StressTest* test, Record* record)
{
    record->test = test;
    return record;
}

// With product set, gives systolic times heart rate as text, 180 x 150 = 27000; otherwise the
// "180/95" form. No test is attached, as neither text depends on a limit.
QString pressure(float systolic, float diastolic, float heartRate, bool product)
{
    BPResult* result = Patient::createBPResult();
    result->systolic = systolic;
    result->diastolic = diastolic;
    result->heartRate = heartRate;
    return product ? QString::number(result->heartRateSystotlic()) : result->BPdescription();
}

QString highPressure(StressTest* test, float systolic, float diastolic)
{
    BPEvent* event = of(test, Patient::createBPEvent());
    event->systolic = systolic;
    event->diastolic = diastolic;
    return event->comment();
}

QString lowSpO2(StressTest* test, float spo2)
{
    SpO2Event* event = of(test, Patient::createSpo2Event());
    event->spo2 = spo2;
    return event->comment();
}

// ST 0.15 mV, slope 1.2 mV/s in V5 at 125.7 s, inside "Stress 2" (which begins at 120 s).
template <typename Record>
Record* stInV5(StressTest* test, Record* record)
{
    of(test, record);
    record->st = 0.15f;
    record->deltast = 0.1f;
    record->slope = 1.2f;
    // Leads count from 0 in the usual order I, II, III, aVR, aVL, aVF, V1 to V6, which puts V5 at
    // 10.
    record->lead = 10;
    record->second = 125.7f;
    return record;
}

QString topEvent(StressTest* test, int unit)
{
    STTopEvent* event = stInV5(test, Patient::createTopSTEvent());
    event->setTopType(2);
    // Title and description are joined with a bar, so that one row checks both. 125.7 s is 2 min
    // 5.7 s and shows as 02:05: the time counts from the start of the exercise, not of the stage,
    // and the fraction is cut.
    return event->styleDescription() + u'|' + event->descriptionWithUnit(unit);
}

// A depression too small to show: -0.0004 mV, slope -0.0004 mV/s.
template <typename Record>
Record* nearZero(StressTest* test, Record* record)
{
    // Sets the lead and the time first; the three values below then replace those it gave. In
    // millimetres -0.0004 mV is -0.004 mm, which plain formatting with two decimals would print as
    // "-0.00".
    stInV5(test, record);
    record->st = -0.0004f;
    record->deltast = -0.0004f;
    record->slope = -0.0004f;
    return record;
}

// A heart rate of 0 still gives a product: 14400 is 180 x 80. Unit 3 asks for millivolts and unit
// 2 for millimetres at 10 mm per mV, so 0.15 mV reads 1.5mm and a slope of 1.2 mV/s reads
// 12.00mm/s.
INSTANTIATE_TEST_SUITE_P(
    EventRecord, EventText,
    ::testing::Values(
        Text{"rate_pressure_product", [](StressTest*) { return pressure(180, 95, 150, true); }, "27000"},
        Text{"rate_pressure_without_rate", [](StressTest*) { return pressure(180, 95, 0, true); }, "14400"},
        Text{"pressure", [](StressTest*) { return pressure(180, 95, 150, false); }, "180/95"},
        Text{"pressure_without_diastolic", [](StressTest*) { return pressure(180, 0, 150, false); }, "--/--"},
        Text{"systolic_high", [](StressTest* t) { return highPressure(t, 210, 100); }, "210↑/100(≥ 200/110 mmHg)"},
        Text{"diastolic_high", [](StressTest* t) { return highPressure(t, 190, 115); }, "190/115↑(≥ 200/110 mmHg)"},
        Text{"spo2_low", [](StressTest* t) { return lowSpO2(t, 88); }, "88%↓(≤ 90%, duration 15s)"},
        Text{"spo2_at_limit", [](StressTest* t) { return lowSpO2(t, 90); }, "90%(≤ 90%, duration 15s)"},
        Text{"top_st_millivolts", [](StressTest* t) { return topEvent(t, 3); },
             "Max ST Elevation|0.15mV, 1.20mV/s in V5,\nStress 2 02:05"},
        Text{"top_st_millimetres", [](StressTest* t) { return topEvent(t, 2); },
             "Max ST Elevation|1.5mm, 12.00mm/s in V5,\nStress 2 02:05"},
        Text{"st_result_short", [](StressTest* t) { return stInV5(t, Patient::createSTStressResult())->description(); },
             "In V5, 0.150 mV, 1.200 mV/s."},
        Text{"st_result_short_mm",
             [](StressTest* t) { return stInV5(t, Patient::createSTStressResult())->description_mm(); },
             "In V5, 1.50 mm, 12.00 mm/s."},
        Text{"st_result_full",
             [](StressTest* t) { return stInV5(t, Patient::createSTStressResult())->descriptionFull_mV(); },
             "In V5, 1.200 mV/s, ST = 0.150 mV, DeltaST = 0.100 mV."},
        Text{"st_result_full_mm",
             [](StressTest* t) { return stInV5(t, Patient::createSTStressResult())->descriptionFull_mm(); },
             "In V5, 12.00 mm/s, ST = 1.50 mm, DeltaST = 1.00 mm."},
        // Values that round to zero have no sign.
        Text{"top_st_near_zero_mm", [](StressTest* t) { return nearZero(t, Patient::createTopSTEvent())->descriptionWithUnit(2); },
             "0.0mm, 0.00mm/s in V5,\nStress 2 02:05"},
        Text{"top_st_near_zero_mv", [](StressTest* t) { return nearZero(t, Patient::createTopSTEvent())->descriptionWithUnit(3); },
             "0.00mV, 0.00mV/s in V5,\nStress 2 02:05"},
        Text{"st_result_near_zero_mm",
             [](StressTest* t) { return nearZero(t, Patient::createSTStressResult())->descriptionFull_mm(); },
             "In V5, 0.00 mm/s, ST = 0.00 mm, DeltaST = 0.00 mm."},
        Text{"st_result_near_zero_mv",
             [](StressTest* t) { return nearZero(t, Patient::createSTStressResult())->description_mV(); },
             "In V5, 0.000 mV, 0.000 mV/s."}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(EventRecord, TopEventKindsHaveTitles)
{
    STTopEvent* event = Patient::createTopSTEvent();
    const char* titles[] = {"", "Max ST Depression", "Max ST Elevation", "Max DeltaST Depression",
                            "Max DeltaST Elevation", ""};
    // Kinds 1 to 4 have a title; 0 and 5, just outside that range, must give an empty text.
    for (int kind = 0; kind < 6; ++kind) {
        event->setTopType(kind);
        EXPECT_EQ(event->styleDescription(), QString::fromLatin1(titles[kind])) << kind;
    }
}

TEST_F(EventRecord, ResultsAreNamedByTheRelationThatHoldsThem)
{
    // Pointers to members let one loop put a result into each relation in turn. The result has no
    // title of its own: the same kind of record is named differently depending on which relation
    // holds it.
    const std::pair<StoredLink<STStressResult> StressTest::*, const char*> held[] = {
        {&StressTest::stResultMaximumSTElevation, "Maximum ST elevation"},
        {&StressTest::stResultMaximumSTDepression, "Maximum ST depression"},
        {&StressTest::stResultMaximumDeltaSTElevation, "Maximum DeltaST elevation"},
        {&StressTest::stResultMaximumDeltaSTDepression, "Maximum DeltaST depression"},
        {&StressTest::stResultUpSTSlope, "Maximum ST upslop slope"},
        {&StressTest::stResultDownSTSlope, "Maximum ST downsloping slope"},
    };
    for (const auto& [relation, title] : held) {
        STStressResult* result = of(test, Patient::createSTStressResult());
        (test->*relation) = result;
        EXPECT_EQ(result->nameDescription(), QString::fromLatin1(title));
    }
    // The six relations are still filled from the loop, so this result, held by none of them,
    // shows that the name depends on the very record and not on a relation being in use.
    EXPECT_EQ(of(test, Patient::createSTStressResult())->nameDescription(), QStringLiteral("Unknown"));
}

TEST_F(EventRecord, SearchesStartFromTheFarEnd)
{
    STStressResult* result = stInV5(test, Patient::createSTStressResult());
    for (const bool elevation : {true, false}) {
        result->resetForElevation(elevation);
        // A search for the highest value starts at -10000 and one for the lowest at 10000, so the
        // first real measurement always replaces the start value.
        const float start = elevation ? -10000.0f : 10000.0f;
        EXPECT_EQ(result->st(), start);
        EXPECT_EQ(result->deltast(), start);
        EXPECT_EQ(result->slope(), start);
        EXPECT_EQ(result->second(), -1.0f);
        EXPECT_EQ(result->lead(), 0);
        EXPECT_TRUE(result->print());
    }
    STTopEvent* top = stInV5(test, Patient::createTopSTEvent());
    // Switched off first, so that the check below shows clean() switching it on again.
    top->print = false;
    top->clean();
    EXPECT_EQ(top->second(), -1.0f);
    EXPECT_EQ(top->st(), 0.0f);
    EXPECT_TRUE(top->print());
}

// Every record of a kind with values in each of its attributes goes out and comes back.
template <typename Record>
class EventDictionary : public EventRecord
{
};

template <typename Record>
void fill(Record* record)
{
    // Goes up by 1 before each float is stored, giving 2.25, 3.25 and so on, so that two floats
    // exchanged between keys would show. Quarters are exact in binary and survive the trip through
    // text unchanged.
    float number = 1.25f;
    record->dictionaryEntries([&number](const char*, auto& value) {
        using T = std::decay_t<decltype(value())>;
        // The branches must be if constexpr: the lambda is compiled once for each attribute type,
        // and assigning a QString to a float attribute, for example, would not compile.
        if constexpr (std::is_same_v<T, float>)
            value = (number += 1.0f);
        else if constexpr (std::is_same_v<T, bool>)
            value = false;
        else if constexpr (std::is_same_v<T, qint64>)
            value = qint64(number);
        else
            value = QStringLiteral("note %1").arg(number);
    });
}

using EventKinds = ::testing::Types<STEvent, STTopEvent, ManualEvent, BPResult, BPEvent, SpO2Event, MaxHREvent, STStressResult>;
// A kind added to the list needs create(), importFromDictionary(), exportToDictionary() and
// dictionaryEntries(), as the test and fill() call them on the type itself.
TYPED_TEST_SUITE(EventDictionary, EventKinds);

TYPED_TEST(EventDictionary, GivesBackEveryExportedValueUnsavedAndWithoutATest)
{
    // The fixture is a template here, so its member is found only through this->.
    TypeParam* original = of(this->test, TypeParam::create());
    fill(original);
    const PlistDict exported = original->exportToDictionary();
    TypeParam* imported = TypeParam::importFromDictionary(exported.toMap());
    EXPECT_NE(imported, original);
    EXPECT_EQ(imported->test(), nullptr);
    EXPECT_EQ(imported->rowId(), 0);
    // Comparing the two exports covers every exported attribute without naming any, so a new
    // attribute is checked as soon as dictionaryEntries() lists it.
    EXPECT_EQ(imported->exportToDictionary(), exported);
}

template <typename Record>
QStringList keysOf()
{
    Record* record = Record::create();
    fill(record);
    return record->exportToDictionary().keys();
}

TEST_F(EventRecord, DictionariesUseTheirOwnKeysInTheirOrder)
{
    // QStringList compares by position, so both the spelling and the order of the keys are fixed
    // here, odd spellings such as "sympton" included. They form the exchange format between export
    // and import.
    EXPECT_EQ(keysOf<STEvent>(), (QStringList{"start", "at_second", "stop", "note", "print"}));
    EXPECT_EQ(keysOf<STTopEvent>(), (QStringList{"print", "second", "st", "deltast", "slope", "lead", "note", "top_type"}));
    EXPECT_EQ(keysOf<ManualEvent>(), (QStringList{"time", "sympton", "print", "note"}));
    EXPECT_EQ(keysOf<BPResult>(), (QStringList{"hr", "sys", "dia", "time", "manual"}));
    EXPECT_EQ(keysOf<BPEvent>(), (QStringList{"heartRate", "sys", "dia", "time", "print"}));
    EXPECT_EQ(keysOf<SpO2Event>(), (QStringList{"time", "spo2", "print"}));
    EXPECT_EQ(keysOf<MaxHREvent>(), (QStringList{"print", "second", "hr"}));
    EXPECT_EQ(keysOf<STStressResult>(), (QStringList{"print", "st", "deltast", "slope", "second", "lead"}));
    BPResult* scheduled = Patient::createBPResult();
    // Set to true, so that its absence from the dictionary comes from the export leaving it out
    // and not from an empty value.
    scheduled->schemeTest = true;
    EXPECT_FALSE(scheduled->exportToDictionary().contains(QStringLiteral("schemeTest")));
}

TEST_F(EventRecord, ImportReadsMissingKeysAsZeroOrNo)
{
    ManualEvent* mark = ManualEvent::importFromDictionary({{QStringLiteral("sympton"), QStringLiteral("chest pain")}});
    EXPECT_TRUE(mark->manualSaved()) << "an imported mark counts as confirmed";
    EXPECT_FALSE(mark->print()) << "a missing print reads NO, whatever the factory starts with";
    EXPECT_EQ(mark->symptom(), QStringLiteral("chest pain"));
    EXPECT_EQ(mark->second(), 0.0f);

    STTopEvent* top = STTopEvent::importFromDictionary({});
    EXPECT_EQ(top->second(), 0.0f);
    // A missing lead stays unset while a missing second reads 0; lead 0 is a real lead, so the two
    // cases have to be told apart.
    EXPECT_FALSE(top->lead.isSet());
    BPResult* pressure = BPResult::importFromDictionary({{QStringLiteral("sys"), 140.0}});
    EXPECT_EQ(pressure->systolic(), 140.0f);
    EXPECT_FALSE(pressure->schemeTest.isSet());
}

TEST_F(EventRecord, SavesOnlyThroughATestWithAPatient)
{
    // The three cases go up the chain: a record without a test, one whose test has no patient, and
    // one whose test belongs to a patient. Only the last can be saved.
    EXPECT_FALSE(Patient::createSTEvent()->save());
    EXPECT_FALSE(of(Patient::createStressTest(), Patient::createManualEvent())->save());
    EXPECT_TRUE(of(test, Patient::createBPEvent())->save());
}

TEST_F(EventRecord, RemovedThroughTheTestTheyAreGoneFromItsLists)
{
    SpO2Event* low = of(test, Patient::createSpo2Event());
    MaxHREvent* maximum = of(test, Patient::createMaxHREvent());
    test->maxHREvent = maximum;
    // Saved first, so that the removals below have stored records to delete and not just objects
    // in memory.
    ASSERT_TRUE(test->save());
    EXPECT_TRUE(test->removeSpO2Event(low));
    EXPECT_TRUE(test->mySpO2s().isEmpty());
    EXPECT_TRUE(test->removeMaxHREvent());
    EXPECT_EQ(test->maxHREvent(), nullptr);
    // The key is read before the restart, because afterwards the test is fetched anew by it. No
    // save is called here after the removals, so they have to reach the store by themselves.
    const QString key = test->URI();
    restart();
    StressTest* again = Patient::stressTestFrom(key);
    EXPECT_TRUE(again->mySpO2s().isEmpty());
    EXPECT_EQ(again->maxHREvent(), nullptr);
}

} // namespace
} // namespace corvana
