#include "app/records/StressImportExportObject.h"

#include "tests/app/records/ExportedTestSupport.h"

#include <QDir>
#include <QFile>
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

class FolderNeverFollowedBounds : public test::ExportedTest, public ::testing::WithParamInterface<BadValue>
{
protected:
    void alter(const BadValue& bad) { alterRecording(bad.file, bad.recordBytes, bad.offset, bad.value); }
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

// A value at the edge of what a recording may hold, and the next one past it.
struct ValueLimit
{
    const char* label;
    const char* file;
    int recordBytes;
    int offset;
    double limit;
    double past;
    const char* field;
};

void PrintTo(const ValueLimit& limit, std::ostream* out)
{
    *out << limit.label;
}

class RecordedValueLimits : public test::ExportedTest, public ::testing::WithParamInterface<ValueLimit>
{
protected:
    // The value of the altered second, as the imported test's file holds it.
    double importedValue(const StressTest& imported) const
    {
        const ValueLimit& v = GetParam();
        QFile file(docs.filePath(imported.folder() + u'/' + QString::fromLatin1(v.file)));
        if (!file.open(QIODevice::ReadOnly))
            return std::nan("");
        const QByteArray bytes = file.readAll();
        const qsizetype at = qsizetype(kAlteredSecond) * v.recordBytes + v.offset;
        if (at + v.recordBytes > bytes.size())
            return std::nan("");
        return v.recordBytes == 2 ? double(qFromLittleEndian<int16_t>(bytes.constData() + at))
                                  : double(qFromLittleEndian<float>(bytes.constData() + at));
    }
};

// Every limit a device or the beat detector can reach comes in as it was recorded; one past
// it is refused, naming the field.
TEST_P(RecordedValueLimits, TheLimitValueImportsAndOnePastItIsRefused)
{
    const ValueLimit& v = GetParam();
    exportFinishedTest();
    alterRecording(v.file, v.recordBytes, v.offset, v.limit);
    QString error;
    const StressTest* imported = StressImportExportObject::importStressTestFromFile(archive(), &error);
    ASSERT_NE(imported, nullptr) << error.toStdString();
    EXPECT_EQ(importedValue(*imported), v.limit);

    alterRecording(v.file, v.recordBytes, v.offset, v.past);
    EXPECT_EQ(StressImportExportObject::importStressTestFromFile(archive(), &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("%1 holds at second %2 a %3 of ")
                                   .arg(QString::fromLatin1(v.file))
                                   .arg(kAlteredSecond)
                                   .arg(QString::fromLatin1(v.field))))
        << error.toStdString();
}

// The limits as the devices and the beat detector give them, stated here rather than taken from
// the code under test: a limit moved there must fail here. No rate counted is faster than
// 400 /min, SpO2 is a share up to 100 %, a treadmill answers with an unsigned 16-bit number, an
// ergometer with three digits, and -1 marks the kind of device that did not report.
constexpr double kHighestHeartRate = 400;
constexpr double kHighestSpO2 = 100;
constexpr double kTreadmill = 65535;
constexpr double kErgometer = 999;
constexpr double kUnreported = -1;

INSTANTIATE_TEST_SUITE_P(
    RecordedSurvives, RecordedValueLimits,
    ::testing::Values(
        ValueLimit{"heart_rate_highest", "running_hr.dat", kValue, 0, kHighestHeartRate, kHighestHeartRate + 1,
                   "heart rate"},
        ValueLimit{"heart_rate_lowest", "running_hr.dat", kValue, 0, 0, -1, "heart rate"},
        ValueLimit{"spo2_highest", "running_spO2.dat", kValue, 0, kHighestSpO2, kHighestSpO2 + 1, "SpO2"},
        ValueLimit{"spo2_lowest", "running_spO2.dat", kValue, 0, 0, -1, "SpO2"},
        ValueLimit{"speed_highest", "running_device.dat", kDevice, 0, kTreadmill, kTreadmill + 1, "speed"},
        ValueLimit{"speed_not_reported", "running_device.dat", kDevice, 0, kUnreported, kUnreported - 1, "speed"},
        ValueLimit{"grade_highest", "running_device.dat", kDevice, 4, kTreadmill, kTreadmill + 1, "grade"},
        ValueLimit{"grade_not_reported", "running_device.dat", kDevice, 4, kUnreported, kUnreported - 1, "grade"},
        ValueLimit{"power_highest", "running_device.dat", kDevice, 8, kErgometer, kErgometer + 1, "power"},
        ValueLimit{"power_not_reported", "running_device.dat", kDevice, 8, kUnreported, kUnreported - 1, "power"},
        ValueLimit{"pedal_rate_highest", "running_device.dat", kDevice, 12, kErgometer, kErgometer + 1, "pedal rate"},
        ValueLimit{"pedal_rate_not_reported", "running_device.dat", kDevice, 12, kUnreported, kUnreported - 1,
                   "pedal rate"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace corvana
