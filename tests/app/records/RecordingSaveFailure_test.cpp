// A disk that refuses the recording's writes (here a real file-size limit, the way a full disk
// answers): the files keep what was written whole on its own time line, the user is told once,
// and the manager says how many seconds were saved.
#include "app/records/TestEndNote.h"
#include "tests/app/records/RecordingFilesTestSupport.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OpenAlerts.h"

namespace corvana::test {
namespace {

constexpr int64_t kEcgBytesPerSecond = RecordingFiles::kRate * 16;
constexpr int64_t kSavedSeconds = 68;
constexpr int64_t kTestSeconds = 120;

using RecordingSaveFailure = RecordingFiles;

TEST_F(RecordingSaveFailure, ECGAndSTStopWholeTheRestGoesOnAndTheUserIsToldOnce)
{
    {
        const FileSizeLimit fullDisk(rlim_t(kSavedSeconds * kEcgBytesPerSecond), true);
        record(kTestSeconds);
    }
    // The ECG holds exactly the seconds that fitted, and no sample after a refused one.
    EXPECT_EQ(bytesOf("ecg.dat").size(), kSavedSeconds * kEcgBytesPerSecond);
    EXPECT_TRUE(holdsSamples(files.loadECGSamplesWithType(NSStressTestDataManager::kWorking,
                                                          uint64_t((kSavedSeconds - 1) * kRate), kRate),
                             (kSavedSeconds - 1) * kRate, kRate));
    ASSERT_TRUE(files.savingStoppedAt().has_value());
    EXPECT_FLOAT_EQ(*files.savingStoppedAt(), float(kSavedSeconds));
    // The small per-second files still fit, and go on.
    EXPECT_EQ(bytesOf("hr.dat").size(), kTestSeconds * 2);

    const QList<QMessageBox*> alerts = openAlerts();
    ASSERT_EQ(alerts.size(), 1) << "one alert, not one a second";
    EXPECT_TRUE(alerts.first()->text().contains(QStringLiteral("01:08"))) << alerts.first()->text().toStdString();

    // Room again: later seconds would land where the refused ones belong, so none is added.
    recordSecond(files, kTestSeconds);
    EXPECT_EQ(bytesOf("ecg.dat").size(), kSavedSeconds * kEcgBytesPerSecond);
    const int64_t stSeconds = bytesOf("STIndex.dat").size() / 8;
    EXPECT_LT(stSeconds, kTestSeconds);
    for (int64_t s = 0; s < stSeconds; ++s)
        ASSERT_TRUE(readsSecond(files, NSStressTestDataManager::kWorking, s)) << s;
    EXPECT_EQ(openAlerts().size(), 1);
}

TEST_F(RecordingSaveFailure, ANewPhaseSavesAgainAndIsToldAgain)
{
    {
        const FileSizeLimit fullDisk(rlim_t(10 * kEcgBytesPerSecond), true);
        record(12);
    }
    ASSERT_TRUE(files.savingStoppedAt().has_value());
    closeAlerts();
    files.reStart();
    EXPECT_FALSE(files.savingStoppedAt().has_value());
    record(3);
    EXPECT_EQ(bytesOf("ecg.dat").size(), 3 * kEcgBytesPerSecond);
    EXPECT_FALSE(files.savingStoppedAt().has_value());
    EXPECT_TRUE(openAlerts().isEmpty());
}

TEST(RecordingSaveFailureText, SaysWhereTheRecordingEnds)
{
    EXPECT_EQ(TestEndNote::savedUntilText(68.9f),
              QStringLiteral("Recording saved up to 01:08 only: the disk refused further writes."));
}

} // namespace
} // namespace corvana::test
