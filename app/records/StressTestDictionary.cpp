/*
 * Turns a stress test into the nested dictionary of a test archive and builds a stored test back
 * from one. Both directions run over the same key tables and visitor functions, so the keys paired
 * there with a member serve writing and reading alike. Writing only collects values from the test
 * and its linked records. Reading creates the records first, links them to the new test, lets the
 * caller fill the recording folder and saves last; when the filling or the save fails, what was
 * built is taken down again.
 */
#include "app/records/StressTestDictionary.h"

#include "app/records/BPEvent.h"
#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/Patient.h"
#include "app/records/RecordDictionary.h"
#include "app/records/RecordStore.h"
#include "app/records/RecordsLog.h"
#include "app/records/STEvent.h"
#include "app/records/STStressResult.h"
#include "app/records/STTopEvent.h"
#include "app/records/SpO2Event.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/records/TestArchivePlan.h"
#include "platform/documents/DocumentsFolder.h"
#include "platform/documents/SharedFolder.h"

#include <QVariantList>

#include <array>
#include <utility>

namespace corvana {

namespace {

using LevelLink = StoredLink<StaticLevel> StressTest::*;
using ResultLink = StoredLink<STStressResult> StressTest::*;

// The members are held as pointers to members, so one loop can write or read them through
// test.*link. The strings are the archive format and independent of the member names: with a
// changed key, readLevels would find nothing in an existing archive and clear the link.
const std::array<std::pair<const char*, LevelLink>, 3> kLevels{{
    {"pretest_static_key", &StressTest::staticECG},
    {"pretest_deep_key", &StressTest::deepbreathing},
    {"pretest_warmup_key", &StressTest::warmup},
}};

const std::array<std::pair<const char*, ResultLink>, 6> kResults{{
    {"stResultMaximumSTDepression", &StressTest::stResultMaximumSTDepression},
    {"stResultMaximumDeltaSTDepression", &StressTest::stResultMaximumDeltaSTDepression},
    {"stResultMaximumSTElevation", &StressTest::stResultMaximumSTElevation},
    {"stResultMaximumDeltaSTElevation", &StressTest::stResultMaximumDeltaSTElevation},
    {"stResultDownSTSlope", &StressTest::stResultDownSTSlope},
    {"stResultUpSTSlope", &StressTest::stResultUpSTSlope},
}};

// The scalar attributes under their archive keys, in the order they are written.
template <typename Visit>
void scalars(StressTest& test, Visit&& visit)
{
    // Passes the stored attribute itself, not its value, so that the reading visitor can assign to
    // it. An attribute left out here is neither written nor read by this pass, as is the case for
    // event_STElevation and waitsFor.
    visit("device_info", test.ecg_device_info);
    visit("device_type", test.device_Type);
    visit("test_date", test.date);
    visit("max_hr", test.predMaxHR);
    visit("target_hr", test.targetHR);
    visit("pano", test.panoLead);
    visit("test_reason", test.testReason);
    visit("test_stop_reason", test.stopReason);
    visit("recorded_until", test.recordedUntil);
    visit("test_medical_history", test.medicalHistory);
    visit("test_result", test.testResult);
    visit("test_conclusion", test.conclusion);
    visit("test_med", test.med);
    visit("test_attending", test.attending);
    visit("body_weight", test.weight);
    visit("body_height", test.height);
    visit("pwc130", test.pwc130);
    visit("pwc150", test.pwc150);
    visit("pwc170", test.pwc170);
    visit("duck", test.printDuck);
    visit("duck_type", test.printDuckType);
    visit("printSTLead", test.printSTLead);
    visit("printStaticHR", test.printStaticHR);
    visit("printMaxHR", test.printMaxHR);
    visit("printMaxSpeed", test.printMaxSpeed);
    visit("printMaxGrade", test.printMaxGrade);
    visit("printMaxLoad", test.printMaxLoad);
}

// The lists of records of one kind under their archive keys, in the order they are written
// and read.
template <typename Visit>
void eventLists(StressTest& test, Visit&& visit)
{
    // The lists serve two purposes: writing uses their records, reading only their element type.
    visit("bp_results", test.myBPs());
    visit("bp_events", test.myBPEvents());
    visit("spo2_events", test.mySpO2s());
    visit("st_evnets", test.STEvents());
    visit("st_manual_events", test.myManualevents());
    visit("st_top_events", test.topEvents());
}

template <typename Record>
QVariantList exported(const QList<Record*>& records)
{
    QVariantList list;
    for (Record* record : records)
        list.append(QVariant::fromValue(record->exportToDictionary()));
    return list;
}

// A missing key yields an invalid variant, whose toList() is empty, so no record is made. Only the
// record's own link to the test is set here.
template <typename Record>
void importEach(StressTest* test, const QVariant& list)
{
    for (const QVariant& item : list.toList())
        Record::importFromDictionary(item.toMap())->test = test;
}

// A related record's dictionary under its key; no key without the record.
template <typename Record>
void putRecord(PlistDict& dictionary, const QString& key, Record* record)
{
    if (record)
        dictionary.insert(key, QVariant::fromValue(record->exportToDictionary()));
}

// Whether a stage goes into the archive; either duration is enough. A stage finished with no time
// has a real duration of 0 and is kept, and so is one with -1 and a space of 30, while -1 with a
// space of 0 is left out.
bool archived(const StressTestLevel* stage)
{
    return stage->duration_real() >= 0.0f || stage->duration_space() > 0.0f;
}

void readLevels(StressTest* test, const QVariantMap& dictionary)
{
    for (const auto& [key, link] : kLevels) {
        const QVariant found = dictionary.value(QString::fromLatin1(key));
        // Without the key the link is cleared explicitly, so the test ends up with no such level
        // whatever it was created with.
        if (!found.isValid()) {
            test->*link = nullptr;
            continue;
        }
        StaticLevel* level = StaticLevel::importFromDictionary(found.toMap());
        level->test = test;
        test->*link = level;
    }
    const QVariantList stages = dictionary.value(QStringLiteral("run_key")).toList();
    for (qsizetype index = 0; index < stages.size(); ++index) {
        StressTestLevel* stage = StressTestLevel::importFromDictionary(stages[index].toMap());
        // An imported test is complete: a stage left begun would read as a test interrupted here.
        stage->setState(StressTestLevel::kClosed);
        // The position in the list decides the order, not a number from the archive. As writing
        // may leave stages out, this also closes gaps: stages sorted 1, 2 and 4 come back as 1, 2
        // and 3.
        stage->sort = float(index + 1);
        stage->stresstest = test;
    }
}

void readEvents(StressTest* test, const QVariantMap& dictionary)
{
    // The visitor takes the record type from the list's element type, BPResult from a QList of
    // BPResult pointers for instance, and ignores the list's contents.
    eventLists(*test, [&](const char* key, const auto& kind) {
        using Record = std::remove_pointer_t<typename std::decay_t<decltype(kind)>::value_type>;
        importEach<Record>(test, dictionary.value(QString::fromLatin1(key)));
    });
    const QVariant maxHR = dictionary.value(QStringLiteral("max_hr_event"));
    if (maxHR.isValid()) {
        MaxHREvent* event = MaxHREvent::importFromDictionary(maxHR.toMap());
        event->test = test;
        test->maxHREvent = event;
    }
    for (const auto& [key, link] : kResults) {
        const QVariant found = dictionary.value(QString::fromLatin1(key));
        // Unlike the pre-test levels, an absent result leaves the link as it is.
        if (!found.isValid())
            continue;
        STStressResult* result = STStressResult::importFromDictionary(found.toMap());
        result->test = test;
        test->*link = result;
    }
}

// An import whose save failed leaves nothing: the test with its records, a patient made for
// it and its folder with the recordings moved in go, so that no later save stores a test
// without recordings.
void discard(StressTest* test, const QList<Patient*>& known)
{
    // Patient and folder name are read before the test is removed, since they are reached through
    // its record.
    Patient* patient = test->patient();
    const QString name = test->folder();
    RecordStore::shared().remove(test);
    if (patient && !known.contains(patient))
        RecordStore::shared().remove(patient);
    // Through the open Documents folder: what another account put at the folder's name since the
    // import made it is set aside, and nothing behind it removed.
    const SharedFolder documents(documentsFolder());
    if (const SharedFolder folder = documents.openFolder(name); folder.isOpen()) {
        // Every combination of prefix and base name is tried, because the filling may have stopped
        // after any of the files. Files of other names are not deleted here. The opened folder
        // goes out of scope before the folder itself is removed below.
        for (const QString& prefix : TestArchivePlan::kPrefixes) {
            for (const QString& base : TestArchivePlan::kBaseNames)
                folder.remove(prefix + base);
        }
    }
    if (!documents.remove(name))
        qCWarning(lcRecords) << "The folder" << documentsPath(name) << "of a test that was not imported could not be removed.";
}

} // namespace

PlistDict StressTestDictionary::write(StressTest& test)
{
    PlistDict dictionary;
    RecordDictionary::put(dictionary, QStringLiteral("test_protocol_name"), test.name);
    if (Patient* patient = test.patient())
        dictionary.insert(QStringLiteral("patient_key"), QVariant::fromValue(patient->exportAsDictionary()));
    for (const auto& [key, link] : kLevels)
        putRecord(dictionary, QString::fromLatin1(key), (test.*link)());
    QVariantList stages;
    // Takes the stages in the order of myLevels(), which reading turns into their new numbering.
    for (StressTestLevel* stage : test.myLevels()) {
        if (archived(stage))
            stages.append(QVariant::fromValue(stage->exportToDictionary()));
    }
    // Written even when no stage qualifies, as the event lists below are when empty; single linked
    // records get no key when absent.
    dictionary.insert(QStringLiteral("run_key"), stages);
    scalars(test, [&dictionary](const char* key, const auto& value) {
        RecordDictionary::put(dictionary, QString::fromLatin1(key), value);
    });
    eventLists(test, [&dictionary](const char* key, const auto& records) {
        dictionary.insert(QString::fromLatin1(key), exported(records));
    });
    putRecord(dictionary, QStringLiteral("max_hr_event"), test.maxHREvent());
    for (const auto& [key, link] : kResults)
        putRecord(dictionary, QString::fromLatin1(key), (test.*link)());
    return dictionary;
}

StressTest* StressTestDictionary::read(const QVariantMap& dictionary, const QString& folder,
                                      const std::function<bool(const StressTest&)>& fill)
{
    // Must be taken before the patient is imported: a later list could already hold a patient made
    // by this import, and discard() would then keep it.
    const QList<Patient*> known = Patient::myPatients().value_or(QList<Patient*>());
    // From here on the test exists as a record, so a failure has to pass through discard().
    StressTest* test = Patient::createStressTest(folder);
    RecordDictionary::take(dictionary, QStringLiteral("test_protocol_name"), test->name);
    test->patient = Patient::importWithDictionary(dictionary.value(QStringLiteral("patient_key")).toMap());
    readLevels(test, dictionary);
    // Takes the attributes by non-const reference, as each is filled in place from its key.
    scalars(*test, [&dictionary](const char* key, auto& value) {
        RecordDictionary::take(dictionary, QString::fromLatin1(key), value);
    });
    readEvents(test, dictionary);
    // The filling runs once all records are linked, so it sees the complete test. If it returns
    // false, the save is not attempted; save() in turn is false for a test without a patient.
    if (fill(*test) && test->save())
        return test;
    discard(test, known);
    return nullptr;
}

} // namespace corvana
