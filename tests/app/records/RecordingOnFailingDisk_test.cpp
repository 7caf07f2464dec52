// A disk that fails under a recording whose record steps and ECG are not level: a record step
// late on a busy machine leaves the ECG seconds ahead of the once-a-second files, a late amplifier
// the other way round. What the manager says it saved is no more than the disk keeps of every
// file once repaired.
#include "tests/app/records/RecordingFilesTestSupport.h"
#include "tests/support/ErrorRemountedDisk.h"

#include <QFileInfo>

#include <optional>

#include <unistd.h>

namespace corvana::test {
namespace {

struct FailureMoment
{
    const char* name;
    int64_t ecgSeconds;  // of ECG written and synced before the failure
    int64_t stepSeconds; // of record steps written and synced before it
    bool stepCutShort;   // the next step's heart rate and SpO2 written and synced, its ST not
    bool metBySync;      // the failure met by the completion's sync, not by the next second's writes
};

void PrintTo(const FailureMoment& c, std::ostream* os)
{
    *os << c.name;
}

class RecordingOnFailingDisk : public RecordingFiles, public ::testing::WithParamInterface<FailureMoment>
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "an ext4 disk of the test's own takes root to mount";
        disk_.emplace();
        ASSERT_TRUE(disk_->mounted()) << "no ext4 disk could be loop-mounted";
        // The whole Documents folder, store included, on the disk that fails.
        qputenv("CORVANA_DOCUMENTS", disk_->path().toUtf8());
        ASSERT_NO_FATAL_FAILURE(RecordingFiles::SetUp());
    }
    void TearDown() override
    {
        files.setCurrentStressTest(nullptr);
        RecordingFiles::TearDown();
        disk_.reset();
    }

    // Whole seconds a working file in `folder` holds, at `perSecond` bytes a second.
    int64_t keptSeconds(const QString& folder, const QString& name, int64_t perSecond) const
    {
        return QFileInfo(disk_->filePath(folder + u'/' + name)).size() / perSecond;
    }

    std::optional<ErrorRemountedDisk> disk_;
};

TEST_P(RecordingOnFailingDisk, SaysNoMoreSecondsThanTheDiskKeeps)
{
    const FailureMoment& c = GetParam();
    // A manager of its own, that lets go of its files at the end as a stopped program does.
    std::optional<NSStressTestDataManager> recording(std::in_place);
    recording->setRate(kRate);
    recording->setCurrentStressTest(test_);
    recordEcg(*recording, 0, c.ecgSeconds * kRate);
    for (int64_t s = 0; s < c.stepSeconds; ++s)
        recordValues(*recording, s);
    if (c.stepCutShort) {
        recording->appendHR(hrOf(c.stepSeconds));
        recording->appendSpO2(spo2Of(c.stepSeconds));
    }
    ASSERT_TRUE(recording->syncRecording()) << "the disk syncs before it fails";
    ASSERT_FALSE(recording->savingStoppedAt().has_value());
    ASSERT_TRUE(disk_->fail());
    if (c.metBySync) {
        EXPECT_FALSE(recording->syncRecording()) << "the failed disk refuses the sync";
    } else {
        recordEcg(*recording, c.ecgSeconds * kRate, kRate);
        recordValues(*recording, c.stepSeconds);
    }
    const std::optional<float> told = recording->savingStoppedAt();
    ASSERT_TRUE(told.has_value()) << "the manager says where its saving stopped";

    const QString folder = test_->folder();
    recording.reset();
    files.setCurrentStressTest(nullptr);
    RecordStore::close();
    QString why;
    ASSERT_TRUE(disk_->repairAndRemount(why)) << why.toStdString();
    const int64_t kept = std::min({keptSeconds(folder, QStringLiteral("ecg.dat"), int64_t(kRate) * 16),
                                   keptSeconds(folder, QStringLiteral("hr.dat"), 2),
                                   keptSeconds(folder, QStringLiteral("spO2.dat"), 2),
                                   keptSeconds(folder, QStringLiteral("device.dat"), 16),
                                   keptSeconds(folder, QStringLiteral("STIndex.dat"), 8)});
    RecordProperty("seconds", QStringLiteral("%1 s told, %2 s kept").arg(*told).arg(kept).toStdString());
    EXPECT_LE(*told, float(kept)) << "told " << *told << " s, the disk kept " << kept << " s of every file";
    // What was synced whole is all there, and told.
    EXPECT_EQ(kept, std::min(c.ecgSeconds, c.stepSeconds));
    EXPECT_GE(*told, float(kept) - 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, RecordingOnFailingDisk,
    ::testing::Values(FailureMoment{"StepsLateMetByWrites", 20, 14, false, false},
                      FailureMoment{"StepsLateMetBySync", 31, 28, false, true},
                      FailureMoment{"StepCutShort", 15, 15, true, false},
                      FailureMoment{"EcgLate", 12, 15, false, true},
                      FailureMoment{"Level", 15, 15, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana::test
