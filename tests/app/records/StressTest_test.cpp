/*
 * Checks the life of a stress test record: its creation from a patient, the folder claimed for its
 * recordings, its stages and events, the texts made from it, and its way through the store. Most
 * cases start from a patient with complete data and spoil or fill in just what they are about.
 * Where storage matters, they save, keep the test's key as text, restart and look the test up
 * again. The last cases damage or lock the store to show that no test starts while records cannot
 * be saved, and that tests start again once saving works.
 */
#include "app/records/StressTest.h"

#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/STEvent.h"
#include "app/records/STStressResult.h"
#include "app/records/STTopEvent.h"
#include "app/records/StaticLevel.h"
#include "app/records/TestFolder.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/support/OpenAlerts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace corvana {
namespace {

using TestRecord = test::Records;

// Turns stages into their names, so that an order can be compared in one line and a failure prints
// readable text.
QStringList stageNames(const QList<StressTestLevel*>& stages)
{
    QStringList names;
    for (const StressTestLevel* stage : stages)
        names.append(stage->name());
    return names;
}

// One case: spoil takes a single detail away from an otherwise complete patient, so the refusal
// can only come from that detail. Zero and negative numbers count as missing too.
struct MissingInfo
{
    const char* what;
    std::function<void(Patient*)> spoil;
};

class TestCreation : public TestRecord, public ::testing::WithParamInterface<MissingInfo>
{
};

TEST_P(TestCreation, NeedsBirthdayWeightHeightAndSex)
{
    Patient* patient = readyPatient();
    GetParam().spoil(patient);
    EXPECT_EQ(newTest(patient), nullptr);
    // A refused test must leave nothing behind, so the patient has to be checked before a folder
    // is claimed or the test is linked to the patient.
    EXPECT_TRUE(QDir(docs.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(patient->stresstests().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    TestRecord, TestCreation,
    ::testing::Values(MissingInfo{"birthday", [](Patient* p) { p->birthday.clear(); }},
                      MissingInfo{"weight", [](Patient* p) { p->weight = 0.0f; }},
                      MissingInfo{"height", [](Patient* p) { p->height = -1.0f; }},
                      MissingInfo{"sex", [](Patient* p) { p->gender.clear(); }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(TestRecord, IsMadeInAnEmptyFolderOfItsOwnWithThePatientsBody)
{
    Patient* patient = readyPatient();
    StressTest* test = newTest(patient);
    ASSERT_NE(test, nullptr);
    EXPECT_EQ(test->patient(), patient);
    EXPECT_EQ(patient->stresstests(), QList<StressTest*>{test});
    EXPECT_EQ(test->weight(), 64.5f);
    EXPECT_EQ(test->height(), 168.0f);
    // Read from the patient rather than written as a number, because it grows with today's date.
    const int64_t age = patient->age();
    EXPECT_EQ(test->predMaxHR(), qint64(220 - age));
    // The fraction is dropped, not rounded: at an age of 63, 157 × 0.85 = 133.45 gives 133.
    EXPECT_EQ(test->targetHR(), qint64((220.0f - float(age)) * 0.85f));
    // Eight digits, a dash and six digits, with no number after them: in a fresh documents folder
    // the first claim gets the plain name.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}-\\d{6}$")).match(test->folder()).hasMatch());
    EXPECT_TRUE(QDir(docs.filePath(test->folder())).exists());
    EXPECT_EQ(test->rowId(), 0) << "the caller fills the test in and saves it";
}

// The moment is passed in, so that several claims fall into the same second for certain. claim()
// creates the folder as well as naming it, which is why a recording can be opened in it at once.
// The later claims count upwards past each taken name and must leave the recording as it was.
TEST_F(TestRecord, ASecondTestInTheSameSecondNeverTakesTheFolderOfTheFirst)
{
    const QDateTime moment(QDate(2024, 1, 31), QTime(14, 5, 9));
    const QString first = TestFolder::claim(moment);
    QFile recording(docs.filePath(first + QStringLiteral("/ecg.dat")));
    ASSERT_TRUE(recording.open(QIODevice::WriteOnly));
    recording.write("recorded");
    recording.close();
    // A file of that name, left by something else, is no free folder either.
    QFile(docs.filePath(QStringLiteral("20240131-140509-2"))).open(QIODevice::WriteOnly);

    EXPECT_EQ(first, QStringLiteral("20240131-140509"));
    // The plain name is held by the first folder and -2 by the file, so -3 is the first one free.
    EXPECT_EQ(TestFolder::claim(moment), QStringLiteral("20240131-140509-3"));
    EXPECT_EQ(TestFolder::claim(moment), QStringLiteral("20240131-140509-4"));
    EXPECT_TRUE(recording.open(QIODevice::ReadOnly));
    EXPECT_EQ(recording.readAll(), QByteArray("recorded"));
}

TEST_F(TestRecord, FoldersTellMorningFromAfternoon)
{
    // The two moments differ by twelve hours only. On a twelve-hour clock both would read 020509
    // and the second claim would get a number after it.
    EXPECT_EQ(TestFolder::claim(QDateTime(QDate(2024, 1, 31), QTime(2, 5, 9))), QStringLiteral("20240131-020509"));
    EXPECT_EQ(TestFolder::claim(QDateTime(QDate(2024, 1, 31), QTime(14, 5, 9))), QStringLiteral("20240131-140509"));
}

TEST_F(TestRecord, RemovingATestLeavesItsRecordingsOnDisk)
{
    StressTest* test = newTest(readyPatient());
    ASSERT_TRUE(test->save());
    const QString folder = docs.filePath(test->folder());
    QFile(folder + QStringLiteral("/hr.dat")).open(QIODevice::WriteOnly);
    // Taken before the removal, as the test must not be asked for it afterwards.
    const QString key = test->URI();

    EXPECT_TRUE(Patient::removeStressTest(test));
    EXPECT_EQ(Patient::stressTestFrom(key), nullptr);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/hr.dat")));
    // The folder left on disk still holds its name, so even a test made within the same second has
    // to get another one.
    EXPECT_NE(newTest(Patient::myPatients()->first())->folder(), QFileInfo(folder).fileName());
}

TEST_F(TestRecord, WithStagesAndEventsSurvivesARestart)
{
    Patient* patient = readyPatient();
    StressTest* test = newTest(patient);
    test->name = QStringLiteral("Bruce");
    test->device_Type = 1;
    // Made in reverse, so that the order found after the restart must come from the sort number
    // and not from the order of creation.
    for (int n = 3; n >= 1; --n)
        stage(test, float(n), QStringLiteral("Stress %1").arg(n), 180.0f);
    StaticLevel* resting = Patient::createStaticLevel();
    resting->posture = QStringLiteral("Sit");
    resting->duration = 60.0f;
    resting->test = test;
    test->staticECG = resting;
    STEvent* st = Patient::createSTEvent();
    st->startSecond = 100.0f;
    st->note = QStringLiteral("ST depression");
    st->test = test;
    BPResult* pressure = Patient::createBPResult();
    pressure->systolic = 180.0f;
    pressure->diastolic = 95.0f;
    pressure->test = test;
    test->printBPResult = pressure;
    MaxHREvent* maximum = Patient::createMaxHREvent();
    maximum->hr = 161.0f;
    maximum->test = test;
    test->maxHREvent = maximum;
    // The one save of the test has to carry its patient, stages, levels, events and the links
    // between them, as nothing else is saved here.
    ASSERT_TRUE(test->save());
    const QString key = test->URI();
    const QString folder = test->folder();

    restart();
    StressTest* again = Patient::stressTestFrom(key);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->name(), QStringLiteral("Bruce"));
    EXPECT_EQ(again->folder(), folder);
    EXPECT_EQ(again->patient()->lastname(), QStringLiteral("Keller"));
    EXPECT_EQ(stageNames(again->myLevels()), (QStringList{"Stress 1", "Stress 2", "Stress 3"}));
    // A stage that has not begun keeps its -1 through the store, rather than coming back as 0.
    EXPECT_EQ(again->myLevels()[0]->duration_real(), -1.0f);
    EXPECT_EQ(again->staticECG()->posture(), QStringLiteral("Sit"));
    EXPECT_EQ(again->staticECG()->test(), again);
    ASSERT_EQ(again->STEvents().size(), 1);
    EXPECT_EQ(again->STEvents()[0]->note(), QStringLiteral("ST depression"));
    // Compares pointers: the link and the list must lead to one and the same object, or a change
    // made through one would not show in the other.
    EXPECT_EQ(again->printBPResult(), again->myBPs().value(0));
    EXPECT_EQ(again->printBPResult()->BPdescription(), QStringLiteral("180/95"));
    EXPECT_EQ(again->maxHREvent()->hr(), 161.0f);
    EXPECT_EQ(again->currentLevel(), nullptr);
    // A key of no record, an empty key and the key of a patient each give null, so a caller has to
    // check the result.
    EXPECT_EQ(Patient::stressTestFrom(QStringLiteral("/StressTest/p999")), nullptr);
    EXPECT_EQ(Patient::stressTestFrom(QString()), nullptr);
    EXPECT_EQ(Patient::stressTestFrom(again->patient()->objectKey()), nullptr);
}

TEST_F(TestRecord, ListsStagesAndEventsInTheirOrder)
{
    StressTest* test = newTest(readyPatient());
    for (float sort : {3.0f, 1.0f, 2.0f})
        stage(test, sort, QString::number(sort), 60.0f);
    for (float second : {30.0f, 10.0f, 20.0f}) {
        ManualEvent* mark = Patient::createManualEvent();
        mark->second = second;
        mark->test = test;
        STEvent* episode = Patient::createSTEvent();
        episode->startSecond = second;
        episode->test = test;
    }
    // Stages go by sort number, marks by second and ST events by startSecond, although each was
    // added as last, first, middle.
    EXPECT_EQ(stageNames(test->myLevels()), (QStringList{"1", "2", "3"}));
    QList<float> marks;
    for (const ManualEvent* mark : test->myManualevents())
        marks.append(mark->second());
    EXPECT_EQ(marks, (QList<float>{10.0f, 20.0f, 30.0f}));
    EXPECT_EQ(test->STEvents().first()->startSecond(), 10.0f);
}

TEST_F(TestRecord, KeepsTheEventLeadSwitchesAsWords)
{
    StressTest* test = Patient::createStressTest();
    // Switches that were never set differ from switches that are all off, hence the optional.
    EXPECT_FALSE(test->event_available_leadsArray().has_value());
    QList<bool> leads(12, true);
    leads[3] = false;
    EXPECT_TRUE(test->letStressTestEvent_Available_Leads(leads));
    EXPECT_EQ(test->event_leads(), QStringLiteral("yes|yes|yes|no|yes|yes|yes|yes|yes|yes|yes|yes"));
    EXPECT_EQ(test->event_available_leadsArray(), leads);
    test->event_leads = QStringLiteral("yes|maybe|no");
    // A word other than yes and no is skipped without holding its place: the "no" in third place
    // becomes the second switch. Positions match the leads only if every word is known.
    EXPECT_EQ(test->event_available_leadsArray(), (QList<bool>{true, false}));
}

struct ExportName
{
    const char* what;
    const char* firstname;
    const char* lastname;
    QTime time;
    const char* pdf;
};

class TestExportName : public TestRecord, public ::testing::WithParamInterface<ExportName>
{
};

TEST_P(TestExportName, IsSafeForAFileAndUsesTheDayClock)
{
    Patient* patient = readyPatient();
    patient->firstname = QString::fromUtf8(GetParam().firstname);
    patient->lastname = QString::fromUtf8(GetParam().lastname);
    StressTest* test = newTest(patient);
    test->date = QDateTime(QDate(2024, 1, 31), GetParam().time);
    EXPECT_EQ(test->exportPDFSuggestFileName(), QString::fromUtf8(GetParam().pdf));
    EXPECT_EQ(test->exportStressSuggestFileName(),
              QString::fromUtf8(GetParam().pdf).replace(QStringLiteral(".pdf"), QStringLiteral(".trevan")));
}

INSTANTIATE_TEST_SUITE_P(
    TestRecord, TestExportName,
    ::testing::Values(ExportName{"afternoon", "Anna Maria", "Müller", QTime(15, 4, 5),
                                 "Corvana_Anna_Maria_Müller_20240131_150405.pdf"},
                      ExportName{"morning", "Anna", "Keller", QTime(3, 4, 5), "Corvana_Anna_Keller_20240131_030405.pdf"},
                      ExportName{"path_characters", "../..", "x/y\\z:*?", QTime(0, 0, 0),
                                 "Corvana_.._.._x_y_z____20240131_000000.pdf"}),
    [](const auto& info) { return std::string(info.param.what); });

// However long the name, the suggested names stay within the 255 bytes of a file name, keep
// their date and kind, and a file of that name can be made.
TEST_F(TestRecord, ALongNameIsCutToAFileName)
{
    // Each name is 300 bytes in UTF-8, though it has 300, 150 or 100 characters. The limit is in
    // bytes, so a cut that counted characters would let the last two through.
    const QString longNames[] = {QString(300, u'e'), QString(150, u'é'), QString(100, QChar(0x4e2d))};
    QTemporaryDir folder;
    for (const QString& name : longNames) {
        Patient* patient = readyPatient();
        patient->firstname = name;
        patient->lastname = QStringLiteral("Keller");
        StressTest* test = newTest(patient);
        test->date = QDateTime(QDate(2024, 1, 31), QTime(15, 4, 5));
        for (const QString& file : {test->exportPDFSuggestFileName(), test->exportStressSuggestFileName()}) {
            SCOPED_TRACE(file.toStdString());
            EXPECT_LE(file.toUtf8().size(), 255);
            EXPECT_TRUE(file.startsWith(QStringLiteral("Corvana_") + name.left(20)));
            EXPECT_TRUE(file.contains(QStringLiteral("_20240131_150405.")));
            QFile made(folder.filePath(file));
            // Creating the file puts the name to the file system itself, which also rejects a
            // character cut in half or a name it finds too long.
            EXPECT_TRUE(made.open(QIODevice::WriteOnly)) << made.errorString().toStdString();
        }
    }
}

TEST_F(TestRecord, DurationAndSummaryShowWhatWasRecorded)
{
    StressTest* test = newTest(readyPatient());
    test->weight = 70.0f;
    test->height = 175.0f;
    // Levels that recorded, as their phases leave them: with the rate they recorded at.
    auto level = [test](const char* posture, float duration) {
        StaticLevel* made = Patient::createStaticLevel();
        made->posture = QString::fromLatin1(posture);
        made->duration = duration;
        made->rate = 500.0f;
        made->test = test;
        return made;
    };
    test->staticECG = level("Sit", 60.0f);
    // A level that lasted 0 s has no place in the summary expected below.
    test->deepbreathing = level("Deep", 0.0f);
    test->warmup = level("Warm", 30.4f);
    StressTestLevel* run = stage(test, 1.0f, QStringLiteral("Stress 1"), 600.0f);
    run->setState(2);
    run->duration_real = 515.3f;
    // 60 + 0 + 30.4 + 515.3 = 605.7 s, shown as 605: the fraction is dropped, as rounding would
    // give 10:06.
    EXPECT_EQ(test->durationString(), QStringLiteral("10:05"));
    // The resting ECG goes by its posture, and by "Static" once that is empty; the warm-up is
    // called Warmup whatever its posture says.
    EXPECT_EQ(test->summery(), QStringLiteral("70kg 175cm Sit:60 sec Warmup:30 sec "));
    test->staticECG()->posture = QString();
    EXPECT_TRUE(test->summery().contains(QStringLiteral("Static:60 sec")));
}

// A test prepared, or stopped before its exercise, recorded nothing of its plan: its levels
// still hold their planned seconds and its stages are pending, and none of that is its time.
TEST_F(TestRecord, ATestThatNeverExercisedHasNoTime)
{
    StressTest* test = newTest(readyPatient());
    StaticLevel* resting = Patient::createStaticLevel();
    resting->duration = 20.0f;
    resting->test = test;
    test->staticECG = resting;
    for (int i = 1; i <= 3; ++i)
        stage(test, float(i), QStringLiteral("Stress %1").arg(i), 180.0f);
    EXPECT_EQ(test->durationString(), QStringLiteral("00:00"));
    // Once the resting ECG is kept, its seconds count.
    resting->rate = 500.0f;
    // The rate is what tells a recorded level from a planned one. The three pending stages hold -1
    // each, which must not be taken off: that would give 00:17.
    EXPECT_EQ(test->durationString(), QStringLiteral("00:20"));
}

TEST_F(TestRecord, AgeIsCountedToTheTestDate)
{
    Patient* patient = readyPatient();
    StressTest* test = newTest(patient);
    // One day before the birthday and then the birthday itself, so the year must turn on exactly
    // that day. The age depends on the test's date and stays the same whenever the record is
    // opened.
    test->date = QDateTime(QDate(2024, 4, 11), QTime(12, 0));
    EXPECT_EQ(test->ageString(), QStringLiteral("62 y"));
    test->date = QDateTime(QDate(2024, 4, 12), QTime(12, 0));
    EXPECT_EQ(test->ageString(), QStringLiteral("63 y"));
}

TEST_F(TestRecord, SaveNeedsAPatient)
{
    StressTest* orphan = Patient::createStressTest();
    EXPECT_FALSE(orphan->save());
}

TEST_F(TestRecord, AStoreThatCannotBeOpenedIsShownAndNoTestStarts)
{
    QFile damaged(docs.filePath(QStringLiteral("Corvana.sqlite")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // These bytes do not start with SQLite's file header, so the file exists but cannot be read as
    // a database.
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();

    Patient::init_Model();
    EXPECT_EQ(test::openAlertTexts().size(), 1);
    EXPECT_FALSE(RecordStore::canStartTest());
    EXPECT_EQ(newTest(readyPatient()), nullptr);
    // The refusal comes before a folder is claimed, so no empty one is left.
    EXPECT_TRUE(QDir(docs.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(test::openAlertTexts().isEmpty());
    // Closes the alerts so that none stays open for the tests that follow.
    test::closeAlerts();
}

TEST_F(TestRecord, AFailedSaveStopsNewTestsUntilSavingWorksAgain)
{
    Patient* patient = readyPatient();
    // The first save goes through before the lock is taken, so the failure further down can only
    // come from the lock.
    ASSERT_TRUE(patient->save());
    // Without a wait the locked save fails at once; otherwise SQLite would keep trying until its
    // timeout had passed.
    RecordStore::shared().setBusyTimeoutMs(0);
    {
        // Another program holds the store's write lock.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-program"));
        other.setDatabaseName(docs.filePath(QStringLiteral("Corvana.sqlite")));
        ASSERT_TRUE(other.open());
        // An exclusive transaction keeps other connections from writing until it ends; the
        // ROLLBACK below releases it without having changed anything.
        ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("BEGIN EXCLUSIVE")));
        patient->lastname = QStringLiteral("Changed");
        EXPECT_FALSE(patient->save());
        EXPECT_EQ(newTest(patient), nullptr);
        EXPECT_EQ(test::openAlertTexts().size(), 2) << "the failed save and the refused test";
        ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("ROLLBACK")));
        other.close();
    }
    // Comes after the block because Qt wants no QSqlDatabase or query object of a connection alive
    // when it is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("other-program"));
    test::closeAlerts();

    // patient->save() is not called again here. The new name found after the restart shows that
    // the change whose save failed stayed in memory and was written once the lock was gone.
    EXPECT_NE(newTest(patient), nullptr);
    restart();
    EXPECT_EQ(Patient::myPatients()->first()->lastname(), QStringLiteral("Changed"));
}

} // namespace
} // namespace corvana
