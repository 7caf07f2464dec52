// Every value of a received archive's "info" is one the program can have written: a value no
// test here can have had is refused, naming its field, before anything is stored; the values at
// the edges of what the program writes come in.
#include "app/records/StressImportExportObject.h"

#include "tests/app/records/ExportedTestSupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>

namespace corvana {
namespace {

// Exports a finished test, changes one value in the "info" of its archive and imports the archive
// again, expecting either a refusal that names the field or a test. Each table row pairs a label
// with a function that makes the change and with the refusal text. The builders return those
// functions as closures, so a row merely describes its change; test::alterInfo applies it to the
// unpacked property list inside the test body. An empty reason turns the same body from expecting
// a refusal to expecting an import.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A change to an exported "info", and the start of the refusal; an empty reason for a change
// the import takes.
struct InfoValue
{
    // Becomes the last part of the test's name, so GoogleTest needs it to be unique within its
    // table and made of letters, digits and underscores.
    const char* label;
    std::function<void(QVariantMap&)> alter;
    QString reason;
};

// GoogleTest finds this overload through the namespace of InfoValue and prints the label where it
// would otherwise dump the bytes of the struct.
void PrintTo(const InfoValue& value, std::ostream* out)
{
    *out << value.label;
}

// A second of the exported test's 12, where every record may lie.
constexpr double kSecond = 3.0;

std::function<void(QVariantMap&)> top(const char* key, const QVariant& value)
{
    // The closure runs long after the builder has returned, so it holds copies. For key that is a
    // copy of the pointer alone, which is why the rows pass string literals.
    return [=](QVariantMap& info) { info.insert(key, value); };
}

// A record of its own key, at a second of the exercise.
std::function<void(QVariantMap&)> record(const char* name, const char* key, const QVariant& value)
{
    // The new map takes the place of the whole record, so any other key the exporter wrote in it
    // is gone. With "st" and 10000.0 the import sees a record of just second 3.0 and st 10000.0.
    return [=](QVariantMap& info) { info.insert(name, QVariantMap{{"second", kSecond}, {key, value}}); };
}

// The first record of a list, at a second of the exercise.
std::function<void(QVariantMap&)> listed(const char* list, const char* secondKey, const char* key, const QVariant& value)
{
    // The list is cut down to this one record, which the refusals count from one: "Its bp_results
    // 1's sys". The name of the time key is a parameter because the lists differ: "time" in
    // bp_results, "second" in st_top_events.
    return [=](QVariantMap& info) { info.insert(list, QVariantList{QVariantMap{{secondKey, kSecond}, {key, value}}}); };
}

// Changes one key of the first stage and keeps its other keys and the later stages as exported.
std::function<void(QVariantMap&)> inStage(const char* key, const QVariant& value)
{
    return [=](QVariantMap& info) {
        QVariantList stages = info.value("run_key").toList();
        // toList() and toMap() give copies, so the changed stage has to be put back into the list,
        // and the list into info, or the archive would stay as it was.
        QVariantMap stage = stages.value(0).toMap();
        stage.insert(key, value);
        // Needs an export with at least one stage: value(0) would give an empty map for an empty
        // list, but stages[0] may not be used on one.
        stages[0] = stage;
        info.insert("run_key", stages);
    };
}

// Keeps the rest of the exported patient, so a refusal can come from the changed key alone. As
// with the stages, the map is a copy and is inserted again once changed.
std::function<void(QVariantMap&)> ofPatient(const char* key, const QVariant& value)
{
    return [=](QVariantMap& info) {
        QVariantMap patient = info.value("patient_key").toMap();
        patient.insert(key, value);
        info.insert("patient_key", patient);
    };
}

// The resting level with a part of its own.
std::function<void(QVariantMap&)> ofRestingLevel(const char* part, const QVariantMap& dictionary)
{
    return [=](QVariantMap& info) {
        // Replaces any resting level the export had with a small one: 10.0 for duration, 500.0 for
        // rate and the part under test. The two fixed values are ones the import takes, as
        // resting_systolic_highest shows.
        info.insert("pretest_static_key", QVariantMap{{"duration", 10.0}, {"rate", 500.0}, {part, dictionary}});
    };
}

// Builds a full set of twelve leads in which one value of the third is replaced. Index 2 here is
// "lead 3" in the refusal, so the row also proves that the import names the right lead and not
// just the first.
QVariantMap referenceLead(const char* key, const QVariant& value)
{
    QVariantList leads;
    for (int lead = 0; lead < 12; ++lead)
        leads.append(QVariantMap{{"z", 12}, {"j", 40}, {"jms", 60}, {"uv", 100}, {"slope", 0.5}});
    QVariantMap third = leads[2].toMap();
    third.insert(key, value);
    leads[2] = third;
    return {{"stResults", leads}};
}

// Two tables below instantiate this fixture under different prefixes, so a label has to be unique
// within its own table but not across both.
class ArchiveInfoValues : public test::ExportedTest, public ::testing::WithParamInterface<InfoValue>
{
};

TEST_P(ArchiveInfoValues, AValueTheProgramCannotHaveWrittenIsRefusedNamingItsField)
{
    const InfoValue& c = GetParam();
    exportFinishedTest();
    test::alterInfo(archive(), c.alter);
    // The folders and the patient's identifier are noted before the import, as the state a refusal
    // has to leave behind. The identifier is kept as a string so that the patient can be looked up
    // afresh after restart().
    const QStringList folders = testFolders();
    const QString stored = patient_->internal_identifier();
    QString error;
    const StressTest* imported = StressImportExportObject::importStressTestFromFile(archive(), &error);
    // For a value at an edge it is enough that the import returns a test; the checks of an
    // untouched store below belong to refusals.
    if (c.reason.isEmpty()) {
        EXPECT_NE(imported, nullptr) << error.toStdString();
        return;
    }
    EXPECT_EQ(imported, nullptr);
    // The row gives the text from the field's name up to the value, and the message may go on
    // after it. Numbers are expected in short form: 1e9 as 1e+09, -1.0 as -1.
    EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    // The store file, read afresh, holds the one test it had; no folder came.
    restart();
    EXPECT_EQ(testFolders(), folders);
    const Patient* patient = Patient::getPatientWithInternal_Identifier(stored);
    // Stops the test here if the patient is gone, since the next line reads through the pointer.
    ASSERT_NE(patient, nullptr);
    EXPECT_EQ(patient->myStressTests().size(), 1);
}

const QVariant kBirthday = QDateTime(QDate(1961, 4, 12), QTime(0, 0));

// NaN has rows of its own because each ordered comparison with it is false: a check written as
// "below the lowest or above the highest" would let it through. 1e300 is finite as a double but
// far beyond the largest float, about 3.4e38. Leads run from 0 to 11, and printSTLead also takes
// -1.
INSTANTIATE_TEST_SUITE_P(
    RecordedSurvives, ArchiveInfoValues,
    ::testing::Values(
        InfoValue{"deepest_st_infinite", record("stResultMaximumSTDepression", "st", kInfinity),
                  "Its stResultMaximumSTDepression's st is inf"},
        InfoValue{"deepest_st_lead_99", record("stResultMaximumSTDepression", "lead", 99),
                  "Its stResultMaximumSTDepression's lead is 99"},
        InfoValue{"st_slope_nan", record("stResultUpSTSlope", "slope", kNaN), "Its stResultUpSTSlope's slope is nan"},
        InfoValue{"max_hr_nan", record("max_hr_event", "hr", kNaN), "Its max_hr_event's hr is nan"},
        InfoValue{"max_hr_1e30", record("max_hr_event", "hr", 1e30), "Its max_hr_event's hr is 1e+30"},
        InfoValue{"pano_1e9", top("pano", 1e9), "Its pano is 1e+09"},
        InfoValue{"pano_negative", top("pano", -5), "Its pano is -5"},
        InfoValue{"pano_nan", top("pano", kNaN), "Its pano is nan"},
        InfoValue{"print_st_lead_99", top("printSTLead", 99), "Its printSTLead is 99"},
        InfoValue{"print_st_lead_not_whole", top("printSTLead", 2.5), "Its printSTLead is 2.5"},
        InfoValue{"device_type_5", top("device_type", 5), "Its device_type is 5"},
        InfoValue{"predicted_max_hr_1e30", top("max_hr", 1e30), "Its max_hr is 1e+30"},
        InfoValue{"body_weight_negative", top("body_weight", -1.0), "Its body_weight is -1"},
        InfoValue{"duke_score_nan", top("duck", kNaN), "Its duck is nan"},
        InfoValue{"printed_max_hr_infinite", top("printMaxHR", kInfinity), "Its printMaxHR is inf"},
        InfoValue{"pwc_beyond_a_float", top("pwc150", 1e300), "Its pwc150 is 1e+300"},
        InfoValue{"test_date_no_date", top("test_date", "yesterday"), "Its test_date is yesterday"},
        InfoValue{"duke_class_too_long", top("duck_type", QString(5000, u'x')), "Its duck_type has 5000 characters"},
        InfoValue{"bp_systolic_1e30", listed("bp_results", "time", "sys", 1e30), "Its bp_results 1's sys is 1e+30"},
        InfoValue{"bp_event_rate_nan", listed("bp_events", "time", "heartRate", kNaN),
                  "Its bp_events 1's heartRate is nan"},
        InfoValue{"spo2_101", listed("spo2_events", "time", "spo2", 101), "Its spo2_events 1's spo2 is 101"},
        InfoValue{"top_event_lead_12", listed("st_top_events", "second", "lead", 12), "Its st_top_events 1's lead is 12"},
        InfoValue{"top_event_kind_9", listed("st_top_events", "second", "top_type", 9),
                  "Its st_top_events 1's top_type is 9"},
        InfoValue{"stage_speed_infinite", inStage("target_speed", kInfinity), "Stage 1's target_speed is inf"},
        InfoValue{"stage_power_1e9", inStage("from_power", 1e9), "Stage 1's from_power is 1e+09"},
        InfoValue{"stage_state_7", inStage("state", 7), "Stage 1's state is 7"},
        InfoValue{"patient_gender_9", ofPatient("gender", 9), "The patient's gender is 9"},
        InfoValue{"patient_height_nan", ofPatient("height", kNaN), "The patient's height is nan"},
        InfoValue{"patient_birthday_no_date", ofPatient("birthday", 17), "The patient's birthday is 17"},
        InfoValue{"resting_pressure_nan", ofRestingLevel("bp", {{"sys", kNaN}}),
                  "The pre-test level \"pretest_static_key\"'s bp's sys is nan"},
        InfoValue{"resting_reference_uv_1e9", ofRestingLevel("stresult", referenceLead("uv", 1e9)),
                  "The pre-test level \"pretest_static_key\"'s stresult lead 3's uv is 1e+09"},
        InfoValue{"resting_analysis_mark_infinite",
                  ofRestingLevel("result", {{"V1", QVariantMap{{"qrsStart", kInfinity}}}}),
                  "The pre-test level \"pretest_static_key\"'s result V1's qrsStart is inf"},
        // The edges of what the program writes.
        InfoValue{"print_st_lead_none", top("printSTLead", -1), {}},
        InfoValue{"print_st_lead_last", top("printSTLead", 11), {}},
        InfoValue{"pano_first", top("pano", 0), {}},
        InfoValue{"pano_last", top("pano", 11), {}},
        InfoValue{"max_hr_highest", record("max_hr_event", "hr", 400), {}},
        InfoValue{"deepest_st_not_found", record("stResultMaximumSTDepression", "st", 10000.0), {}},
        InfoValue{"deepest_st_last_lead", record("stResultMaximumSTDepression", "lead", 11), {}},
        InfoValue{"spo2_highest", listed("spo2_events", "time", "spo2", 100), {}},
        InfoValue{"top_event_last_kind", listed("st_top_events", "second", "top_type", 4), {}},
        InfoValue{"ergometer_stage_highest", inStage("target_power", 999.0), {}},
        InfoValue{"patient_unknown_gender", ofPatient("gender", 3), {}},
        InfoValue{"patient_birthday", ofPatient("birthday", kBirthday), {}}),
    [](const auto& info) { return std::string(info.param.label); });

// One past each edge is refused: the check cannot move by one unseen. Pressures are stored as
// the monitor sends them, up to four digits.
INSTANTIATE_TEST_SUITE_P(
    PatientsWhole, ArchiveInfoValues,
    ::testing::Values(
        InfoValue{"pano_past_the_last_lead", top("pano", 12), "Its pano is 12"},
        InfoValue{"bp_systolic_highest", listed("bp_results", "time", "sys", 9999.0), {}},
        InfoValue{"bp_systolic_past_four_digits", listed("bp_results", "time", "sys", 10000.0),
                  "Its bp_results 1's sys is 10000"},
        InfoValue{"bp_diastolic_highest", listed("bp_results", "time", "dia", 9999.0), {}},
        InfoValue{"bp_diastolic_past_four_digits", listed("bp_results", "time", "dia", 10000.0),
                  "Its bp_results 1's dia is 10000"},
        InfoValue{"bp_event_systolic_highest", listed("bp_events", "time", "sys", 9999.0), {}},
        InfoValue{"bp_event_systolic_past_four_digits", listed("bp_events", "time", "sys", 10000.0),
                  "Its bp_events 1's sys is 10000"},
        InfoValue{"resting_systolic_highest", ofRestingLevel("bp", {{"sys", 9999.0}}), {}},
        InfoValue{"resting_diastolic_past_four_digits", ofRestingLevel("bp", {{"dia", 10000.0}}),
                  "The pre-test level \"pretest_static_key\"'s bp's dia is 10000"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace corvana
