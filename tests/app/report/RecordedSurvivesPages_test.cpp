#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/records/StressTest.h"
#include "app/report/UIReportViewController.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/app/report/ReportWindowRecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <unistd.h>

#include <ostream>

namespace corvana {
namespace {

// What became of a finished test's folder before its report was made.
enum class Folder { kReadable, kMovedAway, kLinkedBack, kOtherAccount };

struct Unread
{
    const char* label;
    Folder folder;
    int64_t device;
};

void PrintTo(const Unread& unread, std::ostream* out)
{
    *out << unread.label;
}

// What a page says when the recording it draws from could not be read.
const QString kNote = QStringLiteral("The recording of this test could not be read");

// Any other account's user id: the one of "nobody".
constexpr uid_t kOtherUser = 65534;

// A finished test of two stages and recovery with its events, read back from its store file.
class UnreadRecordingPages : public test::ReportWindowRecords, public ::testing::WithParamInterface<Unread>
{
protected:
    void SetUp() override
    {
        ReportWindowRecords::SetUp();
        test::RecordedShape shape;
        shape.stageSeconds = {60, 60, 40};
        shape.deviceType = GetParam().device;
        stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
        ASSERT_NE(stress, nullptr);
        include({"Print_SummaryReport", "Print_TabularsReport", "Print_TrendReport", "Print_CyclesReport",
                 "Print_Stress", "Print_Recovery", "Print_Mark", "Print_PanoReport"});
        ASSERT_TRUE(stress->save());
        folder = QFileInfo(files.targetFileForType(NSStressTestDataManager::kRunning, QStringLiteral("hr.dat"))).path();
        ASSERT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    }
    // The folder as the case has it, then the test read afresh with the recording bound anew.
    void makeUnread(Folder how)
    {
        // As a later run of the program finds it: nothing of this run holds the folder open.
        files.setCurrentStressTest(nullptr);
        const QString moved = folder + QStringLiteral(".elsewhere");
        switch (how) {
        case Folder::kReadable: break;
        case Folder::kMovedAway: ASSERT_TRUE(QDir().rename(folder, moved)); break;
        case Folder::kLinkedBack:
            // Another account's link: the user's own would be followed and the recording read.
            if (::geteuid() != 0)
                GTEST_SKIP() << "a link of another account needs root";
            ASSERT_TRUE(QDir().rename(folder, moved));
            ASSERT_TRUE(QFile::link(moved, folder));
            ASSERT_EQ(::lchown(QFile::encodeName(folder).constData(), kOtherUser, kOtherUser), 0);
            break;
        case Folder::kOtherAccount:
            if (::geteuid() != 0)
                GTEST_SKIP() << "giving the folder to another account needs root";
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kOtherUser, kOtherUser), 0);
            break;
        }
        const QString key = stress->URI();
        restart();
        stress = Patient::stressTestFrom(key);
        ASSERT_NE(stress, nullptr);
        files.setCurrentStressTest(stress);
    }

    QString folder;
};

TEST_P(UnreadRecordingPages, EveryPageDrawnFromTheRecordingSaysItCouldNotBeReadAndPrintsNoZero)
{
    makeUnread(GetParam().folder);
    if (IsSkipped())
        return;
    const bool unread = GetParam().folder != Folder::kReadable;

    UIReportViewController& w = open();
    const QList<QImage> pages = w.buildFullReport();
    ASSERT_FALSE(pages.isEmpty());
    for (qsizetype k = 0; k < pages.size(); ++k)
        test::keepForLooking(pages[k], QStringLiteral("unread_%1_%2").arg(QString::fromLatin1(GetParam().label)).arg(k + 1));
    QString error;
    const QString pdf = w.buildPDF(&error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();

    // Page by page: every page of this report draws from the recording.
    for (int page = 1; page <= int(pages.size()); ++page) {
        const QString text = test::toolOutput(
            QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
        SCOPED_TRACE(page);
        EXPECT_EQ(text.simplified().contains(kNote), unread) << text.toStdString();
    }
    if (!unread)
        return;
    const QString text = test::toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    // The values a page takes from the recording: none is a 0 that reads as measured.
    static const QRegularExpression zero(
        QStringLiteral("Power: 0 W|Speed: 0\\.0|Grade: 0\\.0|METs: 0\\.0|METs: 1\\.0|HR: 0 bpm|SpO2: 0|METs: /"));
    const QRegularExpressionMatch found = zero.match(text);
    EXPECT_FALSE(found.hasMatch()) << found.captured().toStdString() << " in\n" << text.toStdString();
    // The maximum heart rate's page, as the issue read it, and the stage pages.
    EXPECT_TRUE(text.contains(QStringLiteral("Max HR Time: 01:59"))) << text.toStdString();
    EXPECT_GE(text.count(QStringLiteral("METs: --")), 4) << text.toStdString();
    EXPECT_GE(text.count(QStringLiteral("HR: --")), 4) << text.toStdString();
    EXPECT_TRUE(text.contains(GetParam().device == 1 ? QStringLiteral("Speed: --") : QStringLiteral("Power: --")))
        << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(RecordedSurvives, UnreadRecordingPages,
                         ::testing::Values(Unread{"readable", Folder::kReadable, 1},
                                           Unread{"moved_away_treadmill", Folder::kMovedAway, 1},
                                           Unread{"moved_away_ergometer", Folder::kMovedAway, 2},
                                           Unread{"other_accounts_link", Folder::kLinkedBack, 1},
                                           Unread{"other_account", Folder::kOtherAccount, 1}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace corvana
