#include "app/records/InterruptedTestRecovery.h"
#include "app/records/StressImportExportObject.h"
#include "app/records/TestEndNote.h"

#include "app/records/MaxHREvent.h"
#include "app/records/STEvent.h"
#include "app/records/StaticLevel.h"
#include "platform/plist/PropertyList.h"
#include "tests/app/records/ArchiveTestSupport.h"
#include "tests/app/records/RecordingFilesTestSupport.h"

#include <QDir>
#include <QFile>

#include <minizip/unzip.h>

#include <gtest/gtest.h>

namespace corvana {
namespace {

using test::writeArchive;

const QStringList kRunningFiles{"running_device.dat", "running_ecg.dat",      "running_hr.dat",
                                "running_spO2.dat",   "running_STContent.dat", "running_STIndex.dat"};

QStringList entriesOf(const QString& archive)
{
    QStringList names;
    unzFile unzip = unzOpen64(QFile::encodeName(archive).constData());
    if (!unzip)
        return names;
    for (int status = unzGoToFirstFile(unzip); status == UNZ_OK; status = unzGoToNextFile(unzip)) {
        char name[256] = {};
        unz_file_info info{};
        unzGetCurrentFileInfo(unzip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        names << QString::fromUtf8(name);
    }
    unzClose(unzip);
    return names;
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
    QString archive() const { return docs.filePath("Keller.trevan"); }
    // The test folders in Documents, the store and the import area aside.
    QStringList testFolders() const
    {
        QStringList folders = QDir(docs.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        folders.removeAll(QStringLiteral("Import"));
        return folders;
    }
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
    test_->myLevels().first()->setState(StressTestLevel::kRunning);
    ASSERT_TRUE(test_->save());
    QString error;
    ASSERT_TRUE(StressImportExportObject::exportStressTest(*test_, archive(), &error)) << error.toStdString();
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

} // namespace
} // namespace corvana
