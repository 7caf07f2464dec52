#include "app/records/InterruptedTestRecovery.h"
#include "app/records/StressImportExportObject.h"
#include "app/records/TestEndNote.h"

#include "acquisition/decoder/AmplifierHeader.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/STEvent.h"
#include "app/records/StaticLevel.h"
#include "app/records/TestArchivePlan.h"
#include "libs/stagora/ProtocolRules.h"
#include "platform/plist/PropertyList.h"
#include "tests/app/records/ArchiveTestSupport.h"
#include "tests/app/records/RecordingFilesTestSupport.h"
#include "tests/support/HeldToModes.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <ostream>

namespace corvana {
namespace {

using test::writeArchive;

const QStringList kRunningFiles{"running_device.dat", "running_ecg.dat",      "running_hr.dat",
                                "running_spO2.dat",   "running_STContent.dat", "running_STIndex.dat"};

QStringList entriesOf(const QString& archive)
{
    QStringList names;
    for (const auto& entry : test::entriesIn(archive))
        names << QString::fromUtf8(entry.first);
    return names;
}

std::function<void(QVariantMap&)> patientValue(const char* key, const QVariant& value)
{
    return [=](QVariantMap& info) {
        QVariantMap patient = info.value("patient_key").toMap();
        patient.insert(key, value);
        info.insert("patient_key", patient);
    };
}

std::function<void(QVariantMap&)> value(const char* key, const QVariant& value)
{
    return [=](QVariantMap& info) { info.insert(key, value); };
}

std::function<void(QVariantMap&)> firstStage(const char* key, const QVariant& value)
{
    return [=](QVariantMap& info) {
        QVariantList stages = info.value("run_key").toList();
        QVariantMap first = stages.value(0).toMap();
        first.insert(key, value);
        stages[0] = first;
        info.insert("run_key", stages);
    };
}

class TestArchive : public test::RecordingFiles
{
protected:
    static constexpr int kSeconds = 12;

    // A finished test: 12 s of exercise recorded, five stages of which the last never ran,
    // three ST events and no maximum-heart-rate event.
    void finishTest()
    {
        record(kSeconds);
        files.completedECGsWithDuration(float(kSeconds), NSStressTestDataManager::kRunning);
        test_->name = QStringLiteral("Bruce");
        test_->testReason = QStringLiteral("chest pain");
        test_->pwc130 = 95.5f;
        test_->date = QDateTime(QDate(2024, 1, 31), QTime(14, 5, 9));
        const QStringList names{"Stress 1", "Stress 2", "Stress 3", "Recovery 1", "Recovery 2"};
        for (int i = 0; i < names.size(); ++i) {
            StressTestLevel* made = stage(test_, float(10 * (i + 1)), names[i], 60.0f);
            made->duration_real = i == 4 ? -1.0f : 3.0f;
            made->duration_space = 0.0f;
        }
        for (float start : {7.0f, 2.0f, 5.0f}) {
            STEvent* event = STEvent::create();
            event->startSecond = start;
            event->test = test_;
        }
        ASSERT_TRUE(test_->save());
    }

public:
    QString archive() const { return docs.filePath("Keller.trevan"); }
    QStringList testFolders() const { return test::testFolders(docs.path()); }
    using test::RecordingFiles::docs;
    using test::RecordingFiles::test_;
    // The archive a case made, where it is not archive().
    QString archivePath;
};

TEST_F(TestArchive, RoundTripMakesANewTestWithTheRecordAndTheRecordingFiles)
{
    finishTest();
    QString error;
    ASSERT_TRUE(StressImportExportObject::exportStressTest(*test_, archive(), &error)) << error.toStdString();
    EXPECT_EQ(entriesOf(archive()), QStringList{"info"} + kRunningFiles);
    const QVariantMap info = PropertyList::readFile(docs.filePath(test_->folder() + "/info")).toMap();
    EXPECT_EQ(info.value("run_key").toList().size(), 4);
    EXPECT_EQ(info.value("st_evnets").toList().size(), 3);
    EXPECT_FALSE(info.contains("max_hr_event"));
    EXPECT_FALSE(info.contains("recorded_until")) << "the whole recording was saved";

    const QDateTime beforeImport = QDateTime::currentDateTime().addSecs(-1);
    StressTest* imported = StressImportExportObject::importStressTestFromFile(archive(), &error);
    ASSERT_NE(imported, nullptr) << error.toStdString();
    EXPECT_NE(imported, test_);
    EXPECT_NE(imported->folder(), test_->folder());
    EXPECT_GE(QDateTime::fromString(imported->folder().left(15), "yyyyMMdd-HHmmss"), beforeImport.addSecs(-1));
    EXPECT_EQ(imported->date(), test_->date());
    EXPECT_EQ(imported->name(), "Bruce");
    EXPECT_EQ(imported->testReason(), "chest pain");
    EXPECT_EQ(imported->pwc130(), 95.5f);
    EXPECT_EQ(imported->patient(), patient_) << "the same patient, known by its internal identifier";
    QList<float> sorts;
    for (const StressTestLevel* level : imported->myLevels())
        sorts << level->sort();
    EXPECT_EQ(sorts, QList<float>({1, 2, 3, 4}));
    const QList<STEvent*> events = imported->STEvents();
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events[0]->startSecond(), 2.0f);
    for (const STEvent* event : events)
        EXPECT_EQ(event->test(), imported);
    EXPECT_EQ(imported->maxHREvent(), nullptr);
    EXPECT_EQ(imported->staticECG(), nullptr);

    for (const QString& name : kRunningFiles) {
        QFile copy(docs.filePath(imported->folder() + u'/' + name));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(copy.readAll(), bytesOf(name)) << name.toStdString();
    }
    NSStressTestDataManager reader;
    reader.setRate(kRate);
    reader.setCurrentStressTest(imported);
    EXPECT_TRUE(readsSecond(reader, NSStressTestDataManager::kRunning, kSeconds - 1));
    EXPECT_TRUE(QDir(docs.filePath("Import")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// A recording that stopped being saved early says so after an export and an import, and the
// imported stages are closed whatever the archive says: none reads as a test interrupted here.
TEST_F(TestArchive, AnEarlyRecordingEndTravelsAndTheImportedStagesAreClosed)
{
    finishTest();
    TestEndNote::markSavedUntil(*test_, 4.0f);
    ASSERT_TRUE(test_->save());
    QString error;
    ASSERT_TRUE(StressImportExportObject::exportStressTest(*test_, archive(), &error)) << error.toStdString();
    // As an archive of another installation may say.
    test::alterInfo(archive(), firstStage("state", double(StressTestLevel::kRunning)));
    StressTest* imported = StressImportExportObject::importStressTestFromFile(archive(), &error);
    ASSERT_NE(imported, nullptr) << error.toStdString();
    ASSERT_TRUE(imported->recordedUntil.isSet());
    EXPECT_EQ(imported->recordedUntil(), 4);
    EXPECT_TRUE(imported->stopReason().contains(TestEndNote::savedUntilText(4.0f)));
    for (const StressTestLevel* stage : imported->myLevels())
        EXPECT_EQ(stage->state(), StressTestLevel::kClosed);
    EXPECT_FALSE(InterruptedTestRecovery::isInterrupted(*imported));
}

TEST_F(TestArchive, ImportingTwiceGivesTwoTests)
{
    finishTest();
    ASSERT_TRUE(StressImportExportObject::exportStressTest(*test_, archive()));
    StressTest* first = StressImportExportObject::importStressTestFromFile(archive());
    StressTest* second = StressImportExportObject::importStressTestFromFile(archive());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->folder(), second->folder());
    EXPECT_EQ(patient_->stresstests().size(), 3);
}

TEST_F(TestArchive, PreTestPhasesTravelWhenTheyWereRecorded)
{
    finishTest();
    StaticLevel* deep = Patient::createStaticLevel();
    deep->duration = 60.0f;
    deep->test = test_;
    test_->deepbreathing = deep;
    ASSERT_TRUE(StressImportExportObject::exportStressTest(*test_, archive()));
    // The deep-breathing files were never recorded here: they are left out, the rest travels.
    EXPECT_EQ(entriesOf(archive()), QStringList{"info"} + kRunningFiles);
    const QVariantMap info = PropertyList::readFile(docs.filePath(test_->folder() + "/info")).toMap();
    EXPECT_TRUE(info.contains("pretest_deep_key"));
    StressTest* imported = StressImportExportObject::importStressTestFromFile(archive());
    ASSERT_NE(imported, nullptr);
    ASSERT_NE(imported->deepbreathing(), nullptr);
    EXPECT_EQ(imported->deepbreathing()->test(), imported);
}

TEST_F(TestArchive, ExportFailsWhenTheRecordCannotBeWritten)
{
    finishTest();
    ASSERT_TRUE(QDir(docs.filePath(test_->folder())).removeRecursively());
    QString error;
    EXPECT_FALSE(StressImportExportObject::exportStressTest(*test_, archive(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(archive()));
}

TEST_F(TestArchive, ExportNeverReplacesAnExistingFile)
{
    finishTest();
    QFile existing(archive());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    QString error;
    EXPECT_FALSE(StressImportExportObject::exportStressTest(*test_, archive(), &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "keep me");
}

TEST_F(TestArchive, APatientWithoutInternalIdentifierComesInAsANewPatient)
{
    patient_->internal_identifier.clear();
    ASSERT_TRUE(patient_->save());
    const QVariantMap info{{"test_protocol_name", "Bruce"},
                           {"patient_key", QVariantMap{{"lastname", "Imported"}, {"gender", 1}}},
                           {"st_evnets", QVariantList{QVariantMap{{"start", 4.0}}}}};
    writeArchive(archive(), {{"info", PropertyList::toXml(info)}});
    StressTest* imported = StressImportExportObject::importStressTestFromFile(archive());
    ASSERT_NE(imported, nullptr);
    ASSERT_NE(imported->patient(), nullptr);
    EXPECT_NE(imported->patient(), patient_);
    EXPECT_EQ(imported->patient()->lastname(), "Imported");
    EXPECT_EQ(imported->STEvents().size(), 1);
    EXPECT_EQ(patient_->stresstests().size(), 1);
}

struct BadArchive
{
    const char* label;
    QList<std::pair<QByteArray, QByteArray>> entries;
};

class RefusedArchive : public TestArchive, public ::testing::WithParamInterface<BadArchive>
{
};

TEST_P(RefusedArchive, GivesNoTestAndLeavesNothingBehind)
{
    // An earlier import's leftovers must never feed this one.
    ASSERT_TRUE(QDir(docs.path()).mkpath("Import"));
    QFile stale(docs.filePath("Import/info"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(PropertyList::toXml(QVariantMap{{"test_protocol_name", "stale"}}));
    stale.close();
    const QStringList foldersBefore = testFolders();
    const qsizetype testsBefore = patient_->stresstests().size();

    writeArchive(archive(), GetParam().entries);
    QString error;
    EXPECT_EQ(StressImportExportObject::importStressTestFromFile(archive(), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(testFolders(), foldersBefore);
    EXPECT_EQ(patient_->stresstests().size(), testsBefore);
    EXPECT_EQ(QDir(docs.filePath("Import")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"info"});
    EXPECT_FALSE(QFile::exists(docs.filePath("running_hr.dat")));
}

const QByteArray kInfo = PropertyList::toXml(QVariantMap{{"test_protocol_name", "Bruce"}});

INSTANTIATE_TEST_SUITE_P(
    TestArchive, RefusedArchive,
    ::testing::Values(BadArchive{"no_info", {{"running_hr.dat", "HR"}}},
                      BadArchive{"corrupt_info", {{"info", "<plist><dict><key>"}, {"running_hr.dat", "HR"}}},
                      BadArchive{"info_not_a_dictionary", {{"info", PropertyList::toXml(QVariantList{1, 2})}}},
                      BadArchive{"traversal", {{"info", kInfo}, {"../running_hr.dat", "HR"}}},
                      BadArchive{"foreign_entry", {{"info", kInfo}, {"running_hr.dat.sh", "HR"}}},
                      BadArchive{"duplicate", {{"info", kInfo}, {"info", kInfo}}},
                      BadArchive{"empty_archive", {}}),
    [](const auto& info) { return std::string(info.param.label); });

// An exported test's "info" changed one way, and the reason its import must give.
struct OverLimit
{
    const char* label;
    std::function<void(QVariantMap&)> alter;
    QString reason;
};

void PrintTo(const OverLimit& over, std::ostream* out)
{
    *out << over.label;
}

class ArchiveOverLimit : public TestArchive, public ::testing::WithParamInterface<OverLimit>
{
};

TEST_P(ArchiveOverLimit, IsRefusedNamingTheLimitAndLeavesNothingBehind)
{
    finishTest();
    ASSERT_TRUE(StressImportExportObject::exportStressTest(*test_, archive()));
    test::alterInfo(archive(), GetParam().alter);
    const QStringList folders = testFolders();
    const qsizetype patients = Patient::myPatients()->size();
    const QString stored = patient_->internal_identifier();
    QString error;
    EXPECT_EQ(StressImportExportObject::importStressTestFromFile(archive(), &error), nullptr);
    EXPECT_TRUE(error.contains(GetParam().reason)) << error.toStdString();
    // What the store file holds, read afresh: the patient keeps its one test and no other came.
    restart();
    EXPECT_EQ(testFolders(), folders);
    EXPECT_EQ(Patient::myPatients()->size(), patients);
    const Patient* patient = Patient::getPatientWithInternal_Identifier(stored);
    ASSERT_NE(patient, nullptr);
    EXPECT_EQ(patient->myStressTests().size(), 1);
    EXPECT_TRUE(QDir(docs.filePath("Import")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

QVariantList events(qsizetype count, const QVariantMap& event = {{"time", 5.0}})
{
    return QVariantList(count, event);
}

QVariantMap restingLevel(double rate, bool withECG)
{
    QVariantMap level{{"duration", 10.0}, {"rate", rate}};
    if (withECG)
        level.insert("ecg", QByteArray(64, '\x11'));
    return level;
}

QString text(qsizetype length)
{
    return QString(length, u'x');
}

QVariant day(int year, int month, int dayOfMonth)
{
    return QDate(year, month, dayOfMonth).startOfDay();
}

constexpr int kName = Patient::kMaxNameLength;
constexpr int kPatientText = Patient::kMaxTextLength;
constexpr int kDevice = TestArchivePlan::kMaxDeviceTextLength;
constexpr int kEvents = TestArchivePlan::kMaxEventsPerKind;
constexpr int kFree = StressTest::kMaxFreeTextLength;

INSTANTIATE_TEST_SUITE_P(
    TestArchive, ArchiveOverLimit,
    ::testing::Values(
        OverLimit{"long_last_name", patientValue("lastname", text(kName + 1)),
                  QStringLiteral("The patient's lastname has %1 characters, more than the %2 allowed.")
                      .arg(kName + 1)
                      .arg(kName)},
        OverLimit{"long_identifier", patientValue("identifier", text(kName + 1)), "The patient's identifier has"},
        OverLimit{"long_address", patientValue("address", text(kPatientText + 1)),
                  QStringLiteral("The patient's address has %1 characters, more than the %2 allowed.")
                      .arg(kPatientText + 1)
                      .arg(kPatientText)},
        OverLimit{"long_history", patientValue("history", text(kFree + 1)), "The patient's history has"},
        OverLimit{"long_device_text", value("device_info", text(kDevice + 1)),
                  QStringLiteral("Its device_info has %1 characters, more than the %2 allowed.")
                      .arg(kDevice + 1)
                      .arg(kDevice)},
        OverLimit{"too_many_manual_events", value("st_manual_events", events(kEvents + 1)),
                  QStringLiteral("It has %1 st_manual_events, more than the %2 allowed.").arg(kEvents + 1).arg(kEvents)},
        OverLimit{"too_many_spo2_events", value("spo2_events", events(kEvents + 1)),
                  QStringLiteral("It has %1 spo2_events").arg(kEvents + 1)},
        OverLimit{"long_event_note", value("st_evnets", events(2, {{"start", 4.0}, {"note", text(kFree + 1)}})),
                  QStringLiteral("Its st_evnets 1's note has %1 characters").arg(kFree + 1)},
        OverLimit{"long_stage_name", firstStage("name", text(ProtocolRules::kMaxNameLength + 1)),
                  QStringLiteral("Stage 1's name has %1 characters").arg(ProtocolRules::kMaxNameLength + 1)},
        OverLimit{"ecg_at_no_rate", value("pretest_static_key", restingLevel(0, true)),
                  "\"pretest_static_key\" states 0 samples a second, fewer than the 100 an amplifier gives."},
        OverLimit{"negative_rate", value("pretest_static_key", restingLevel(-500, false)),
                  "\"pretest_static_key\" states -500 samples a second, fewer than the 100"},
        OverLimit{"rate_below_the_amplifier", value("pretest_static_key", restingLevel(99, true)),
                  "states 99 samples a second, fewer than the 100"},
        OverLimit{"negative_recorded_seconds", firstStage("duration_real", -500.0),
                  "Stage 1 has a duration_real of -500 seconds, below 0."},
        OverLimit{"negative_planned_seconds", firstStage("duration", -60.0),
                  "Stage 1 has a duration of -60 seconds, below 0."},
        OverLimit{"negative_time_to_target", firstStage("target_duration", -1.0),
                  "Stage 1 has a target_duration of -1 seconds, below 0."},
        OverLimit{"negative_warm_up", value("pretest_warmup_key", QVariantMap{{"duration", -10.0}}),
                  "\"pretest_warmup_key\" has a duration of -10 seconds, below 0."},
        OverLimit{"stored_identifier_other_last_name", patientValue("lastname", "Kellner"),
                  "Its patient \"Anna Kellner\" (1961-04-12) is not the stored patient \"Anna Keller\" (1961-04-12), "
                  "who has the same internal identifier."},
        OverLimit{"stored_identifier_other_first_name", patientValue("firstname", "Hanna"),
                  "Its patient \"Hanna Keller\" (1961-04-12) is not the stored patient"},
        OverLimit{"stored_identifier_other_birthday", patientValue("birthday", day(1961, 4, 13)),
                  "Its patient \"Anna Keller\" (1961-04-13) is not"},
        OverLimit{"stored_identifier_no_birthday", [](QVariantMap& info) {
                      QVariantMap patient = info.value("patient_key").toMap();
                      patient.remove("birthday");
                      info.insert("patient_key", patient);
                  },
                  "Its patient \"Anna Keller\" (no birthday) is not"}),
    [](const auto& info) { return std::string(info.param.label); });

// What a test made here can hold comes in, filed under the stored patient it names.
TEST_F(TestArchive, ATestAtEveryLimitIsImported)
{
    patient_->lastname = text(kName);
    patient_->address = text(kPatientText);
    ASSERT_TRUE(patient_->save());
    finishTest();
    ASSERT_TRUE(StressImportExportObject::exportStressTest(*test_, archive()));
    test::alterInfo(archive(), [](QVariantMap& info) {
        value("device_info", text(kDevice))(info);
        value("st_manual_events", events(kEvents, {{"time", 5.0}, {"note", text(kFree)}}))(info);
        value("pretest_static_key", restingLevel(AmplifierHeader::kMinSampleRate, true))(info);
        firstStage("duration_real", TestArchivePlan::kStageNotBegun)(info);
        firstStage("duration_space", 60.0)(info);
    });
    QString error;
    StressTest* imported = StressImportExportObject::importStressTestFromFile(archive(), &error);
    ASSERT_NE(imported, nullptr) << error.toStdString();
    EXPECT_EQ(imported->patient(), patient_);
    EXPECT_EQ(imported->ecg_device_info().size(), kDevice);
    EXPECT_EQ(imported->myManualevents().size(), kEvents);
    ASSERT_NE(imported->staticECG(), nullptr);
    EXPECT_EQ(imported->staticECG()->rate(), float(AmplifierHeader::kMinSampleRate));
    EXPECT_EQ(imported->myLevels().first()->duration_real(), -1.0f);
}


// An archive, or the folder it unpacks in, that the account may not read is told as a refusal to
// read, not to write. Root's override of the modes is set aside for the import, so the modes hold
// for root too.
struct UnreadImport
{
    const char* label;
    std::function<bool(const QString& archive, const QString& imports)> refuse;
};

TEST_F(TestArchive, ARefusalToReadIsToldAsOne)
{
    finishTest();
    const UnreadImport cases[] = {
        {"TheArchive", [](const QString& archive, const QString&) {
             return QFile::setPermissions(archive, QFile::WriteOwner);
         }},
        {"TheFolderItUnpacksIn", [](const QString&, const QString& imports) {
             return QDir().mkdir(imports) && QFile::setPermissions(imports, QFile::WriteOwner | QFile::ExeOwner);
         }},
    };
    for (const UnreadImport& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(archive());
        ASSERT_TRUE(StressImportExportObject::exportStressTest(*test_, archive()));
        ASSERT_TRUE(c.refuse(archive(), docs.filePath("Import")));
        QString error;
        {
            const test::HeldToModes held;
            EXPECT_EQ(StressImportExportObject::importStressTestFromFile(archive(), &error), nullptr);
        }
        EXPECT_TRUE(error.contains(QStringLiteral("your account may not read there. Let your account read there, "
                                                  "then import again.")))
            << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("write"))) << error.toStdString();
        QFile::setPermissions(archive(), QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(docs.filePath("Import"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().rmdir(docs.filePath("Import"));
    }
}

// The folder an import unpacks in goes with what it unpacked, whether the import worked or not,
// and at a start once its leftovers are gone; one holding anything else stays, as it is.
struct ImportsFolderAfter
{
    const char* label;
    // Done to the Documents folder and the archive at `archive`, before the import.
    std::function<void(const QString& documents, const QString& archive)> before;
    bool importWorks;
    QStringList left; // in "Import" after the import
};

TEST_F(TestArchive, NoEmptyImportFolderIsLeft)
{
    finishTest();
    const auto file = [](const QString& path, const QByteArray& bytes) {
        QFile made(path);
        return made.open(QIODevice::WriteOnly) && made.write(bytes) == bytes.size();
    };
    const ImportsFolderAfter cases[] = {
        {"AnImportThatWorked", [](const QString&, const QString&) {}, true, {}},
        {"ARefusedArchive",
         [&](const QString&, const QString& archive) { ASSERT_TRUE(file(archive, "not an archive")); }, false, {}},
        {"AFileOfTheUsersInIt",
         [&](const QString& documents, const QString&) {
             ASSERT_TRUE(QDir(documents).mkdir("Import"));
             ASSERT_TRUE(file(QDir(documents).filePath("Import/notes.txt"), "kept"));
         },
         true, {"notes.txt"}},
    };
    for (const ImportsFolderAfter& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(archive());
        if (c.importWorks)
            ASSERT_TRUE(StressImportExportObject::exportStressTest(*test_, archive()));
        c.before(docs.path(), archive());
        QString error;
        EXPECT_EQ(StressImportExportObject::importStressTestFromFile(archive(), &error) != nullptr, c.importWorks)
            << error.toStdString();
        const QDir imports(docs.filePath("Import"));
        EXPECT_EQ(imports.exists(), !c.left.isEmpty());
        EXPECT_EQ(imports.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), c.left);
        QDir(docs.filePath("Import")).removeRecursively();
    }
}

TEST_F(TestArchive, AStartLeavesNoEmptyImportFolder)
{
    // What an import killed midway leaves: its own folder, with the record it unpacked.
    ASSERT_TRUE(QDir(docs.path()).mkpath("Import/kQzWbe"));
    QFile unpacked(docs.filePath("Import/kQzWbe/info"));
    ASSERT_TRUE(unpacked.open(QIODevice::WriteOnly));
    unpacked.write(kInfo);
    unpacked.close();

    StressImportExportObject::removeLeftoverImports();

    EXPECT_FALSE(QFileInfo::exists(docs.filePath("Import")));
}

// Names from outside the program are shown with their control characters visible: a line break
// or a right-to-left mark neither splits the alert's sentence nor turns it around, and every
// line logged stays one line.
struct OutsideName
{
    const char* label;
    // Makes the archive; the name that must be shown, as shown.
    std::function<QString(TestArchive&)> archived;
};

void PrintTo(const OutsideName& c, std::ostream* out)
{
    *out << c.label;
}

QStringList logged;
std::mutex loggedMutex;

void keepLogged(QtMsgType, const QMessageLogContext&, const QString& message)
{
    std::scoped_lock lock(loggedMutex);
    logged << message;
}

class ImportedName : public TestArchive, public ::testing::WithParamInterface<OutsideName>
{
};

TEST_P(ImportedName, IsShownWithItsControlCharactersVisibleAndLoggedOnOneLine)
{
    finishTest();
    const QString shown = GetParam().archived(*this);
    QString error;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepLogged);
    EXPECT_EQ(StressImportExportObject::importStressTestFromFile(archivePath, &error), nullptr);
    qInstallMessageHandler(previous);

    EXPECT_TRUE(error.contains(shown)) << error.toStdString();
    for (const QChar hidden : {QChar(u'\n'), QChar(0x202E)})
        EXPECT_FALSE(error.contains(hidden)) << error.toStdString();
    std::scoped_lock lock(loggedMutex);
    EXPECT_FALSE(logged.isEmpty()) << "the refusal was not logged";
    for (const QString& line : logged) {
        EXPECT_FALSE(line.contains(u'\n')) << line.toStdString();
        EXPECT_FALSE(line.contains(QChar(0x202E))) << line.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    TestArchive, ImportedName,
    ::testing::Values(
        OutsideName{"ArchiveName",
                    [](TestArchive& t) {
                        t.archivePath = t.docs.filePath(QStringLiteral("Keller\n\u202Eevil.trevan"));
                        QFile made(t.archivePath);
                        EXPECT_TRUE(made.open(QIODevice::WriteOnly));
                        made.write("not an archive");
                        return QStringLiteral("Keller\\n<U+202E>evil.trevan");
                    }},
        OutsideName{"PatientName",
                    [](TestArchive& t) {
                        t.archivePath = t.archive();
                        EXPECT_TRUE(StressImportExportObject::exportStressTest(*t.test_, t.archivePath));
                        test::alterInfo(t.archivePath, patientValue("lastname", QStringLiteral("Kel\nler\u202E")));
                        return QStringLiteral("Kel\\nler<U+202E>");
                    }}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace corvana
