#include "app/records/StressImportExportObject.h"

#include "tests/app/records/ArchiveTestSupport.h"
#include "tests/app/records/RecordingFilesTestSupport.h"

#include <QDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace corvana {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// One value of an exported recording changed: the file, the record's size and the field's
// place in it, the value, and the field the refusal must name.
struct BadValue
{
    const char* label;
    const char* file;
    int recordBytes;
    int offset;
    double value;
    const char* field;
};

void PrintTo(const BadValue& bad, std::ostream* out)
{
    *out << bad.label;
}

// A finished test of 12 recorded seconds on a treadmill, exported by the program.
class FolderNeverFollowedBounds : public test::RecordingFiles, public ::testing::WithParamInterface<BadValue>
{
protected:
    static constexpr int kSeconds = 12;
    static constexpr int kAlteredSecond = 5;

    void exportFinishedTest()
    {
        record(kSeconds);
        files.completedECGsWithDuration(float(kSeconds), NSStressTestDataManager::kRunning);
        stage(test_, 1.0f, QStringLiteral("Stress 1"), 60.0f)->duration_real = float(kSeconds);
        ASSERT_TRUE(test_->save());
        QString error;
        ASSERT_TRUE(StressImportExportObject::exportStressTest(*test_, archive(), &error)) << error.toStdString();
    }
    // The archive with one value of one recording file replaced, everything else as exported.
    void alter(const BadValue& bad)
    {
        QList<std::pair<QByteArray, QByteArray>> entries = test::entriesIn(archive());
        bool found = false;
        for (auto& [name, data] : entries) {
            if (name != bad.file)
                continue;
            const qsizetype at = qsizetype(kAlteredSecond) * bad.recordBytes + bad.offset;
            ASSERT_LE(at + bad.recordBytes, data.size());
            if (bad.recordBytes == 2)
                qToLittleEndian(int16_t(bad.value), data.data() + at);
            else
                qToLittleEndian(float(bad.value), data.data() + at);
            found = true;
        }
        ASSERT_TRUE(found) << bad.file;
        ASSERT_TRUE(QFile::remove(archive()));
        test::writeArchive(archive(), entries);
    }
    QString archive() const { return docs.filePath("Received.trevan"); }
    QStringList testFolders() const { return test::testFolders(docs.path()); }
};

TEST_P(FolderNeverFollowedBounds, AReceivedRecordingWithAValueNoDeviceGivesIsRefusedNamingTheField)
{
    exportFinishedTest();
    alter(GetParam());
    const QStringList folders = testFolders();
    const QString stored = patient_->internal_identifier();

    QString error;
    EXPECT_EQ(StressImportExportObject::importStressTestFromFile(archive(), &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("%1 holds at second %2 a %3 of ")
                                   .arg(QString::fromLatin1(GetParam().file))
                                   .arg(kAlteredSecond)
                                   .arg(QString::fromLatin1(GetParam().field))))
        << error.toStdString();

    // The store file, read afresh, holds the one test it had; no folder came and none is left.
    restart();
    EXPECT_EQ(testFolders(), folders);
    const Patient* patient = Patient::getPatientWithInternal_Identifier(stored);
    ASSERT_NE(patient, nullptr);
    EXPECT_EQ(patient->myStressTests().size(), 1);
    EXPECT_TRUE(QDir(docs.filePath("Import")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

constexpr int kDevice = 16;
constexpr int kValue = 2;

INSTANTIATE_TEST_SUITE_P(
    Values, FolderNeverFollowedBounds,
    ::testing::Values(BadValue{"speed_inf", "running_device.dat", kDevice, 0, kInf, "speed"},
                      BadValue{"speed_minus_inf", "running_device.dat", kDevice, 0, -kInf, "speed"},
                      BadValue{"speed_nan", "running_device.dat", kDevice, 0, std::nan(""), "speed"},
                      BadValue{"speed_1e30", "running_device.dat", kDevice, 0, 1e30, "speed"},
                      BadValue{"speed_minus_1e30", "running_device.dat", kDevice, 0, -1e30, "speed"},
                      BadValue{"speed_70000", "running_device.dat", kDevice, 0, 70000.0, "speed"},
                      BadValue{"speed_below_the_mark", "running_device.dat", kDevice, 0, -2.0, "speed"},
                      BadValue{"grade_inf", "running_device.dat", kDevice, 4, kInf, "grade"},
                      BadValue{"grade_minus_1e30", "running_device.dat", kDevice, 4, -1e30, "grade"},
                      BadValue{"grade_70000", "running_device.dat", kDevice, 4, 70000.0, "grade"},
                      BadValue{"power_nan", "running_device.dat", kDevice, 8, std::nan(""), "power"},
                      BadValue{"power_1e30", "running_device.dat", kDevice, 8, 1e30, "power"},
                      BadValue{"power_1000", "running_device.dat", kDevice, 8, 1000.0, "power"},
                      BadValue{"pedal_rate_minus_inf", "running_device.dat", kDevice, 12, -kInf, "pedal rate"},
                      BadValue{"pedal_rate_1000", "running_device.dat", kDevice, 12, 1000.0, "pedal rate"},
                      BadValue{"heart_rate_401", "running_hr.dat", kValue, 0, 401, "heart rate"},
                      BadValue{"heart_rate_negative", "running_hr.dat", kValue, 0, -1, "heart rate"},
                      BadValue{"spo2_101", "running_spO2.dat", kValue, 0, 101, "SpO2"},
                      BadValue{"spo2_negative", "running_spO2.dat", kValue, 0, -32768, "SpO2"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace corvana
