#include "app/records/BPResult.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/NSMarkerReport.h"
#include "app/report/PrintPageSettings.h"
#include "app/report/TabularRowTexts.h"
#include "app/report/UIReportSampleCardiacBottomCellView.h"
#include "app/report/UIReportSampleCardiacBottomSTCellView.h"
#include "app/report/UIReportLeadTrendsView.h"
#include "app/report/UIReportTrendsView.h"
#include "app/report/UIReportViewController.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/app/report/ReportWindowRecords.h"
#include "tests/support/QtApp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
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
        ASSERT_NO_FATAL_FAILURE(ReportWindowRecords::SetUp());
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
        readBack();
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
    static const QRegularExpression zero(QStringLiteral(
        "Power: 0 W|Speed: 0\\.0|Grade: 0\\.0|METs: 0\\.0|METs: 1\\.0|HR: 0 bpm|SpO2: 0|METs: /|Max HR 0 bpm"));
    // A median's level and slope as units with no number.
    static const QRegularExpression unitAlone(QStringLiteral("(^|\\s)(mm|mV)\\s+(mm|mV)/s"));
    const QRegularExpressionMatch alone = unitAlone.match(text);
    EXPECT_FALSE(alone.hasMatch()) << alone.captured().toStdString() << " in\n" << text.toStdString();
    const QRegularExpressionMatch found = zero.match(text);
    EXPECT_FALSE(found.hasMatch()) << found.captured().toStdString() << " in\n" << text.toStdString();
    // The maximum heart rate's page, as the issue read it, and the stage pages.
    EXPECT_TRUE(text.contains(QStringLiteral("Max HR Time: 01:59"))) << text.toStdString();
    EXPECT_GE(text.count(QStringLiteral("METs: --")), 4) << text.toStdString();
    EXPECT_GE(text.count(QStringLiteral("HR: --")), 4) << text.toStdString();
    EXPECT_TRUE(text.contains(GetParam().device == 1 ? QStringLiteral("Speed: --") : QStringLiteral("Power: --")))
        << text.toStdString();
}

// The tabular rows (ST, and the rate-pressure product of a pressure), the medians, the reached maximum heart rate and the lead trends take their
// values from the recording: none is a 0.00, a band at 0 bpm or a flat line at 0 where nothing
// could be read.
TEST_P(UnreadRecordingPages, TheTabularSTAndTheLeadTrendsShowNoLevelNotRead)
{
    makeUnread(GetParam().folder);
    if (IsSkipped())
        return;
    const bool unread = GetParam().folder != Folder::kReadable;
    open();
    for (const StressTestLevel* stage : stress->myLevels()) {
        const TabularRowTexts row =
            TabularRowTexts::of(stage, *stress, files, PrintPageSettings::kSTUnitMm, TabularRowTexts::Form::Page);
        SCOPED_TRACE(stage->name().toStdString());
        EXPECT_EQ(row.st == QStringLiteral("--"), unread) << row.st.toStdString();
    }
    // A pressure's rate-pressure product takes its heart rate from the recording too.
    for (const BPResult* pressure : stress->myBPs()) {
        const TabularRowTexts row =
            TabularRowTexts::of(pressure, *stress, files, PrintPageSettings::kSTUnitMm, TabularRowTexts::Form::Page);
        EXPECT_EQ(row.rpp == QStringLiteral("--"), unread) << row.rpp.toStdString();
    }
    // The medians of each stage: a level and slope not read are "--", in the page's own units.
    for (const StressTestLevel* stage : stress->myLevels()) {
        const QList<UIReportSampleCardiacBottomSTCellView> rows = UIReportSampleCardiacBottomCellView::rows(
            QSizeF(600, 1200), UIReportSampleCardiacBottomCellView::stDataFor(stage, files), true,
            PrintPageSettings::kSTUnitMm);
        for (const UIReportSampleCardiacBottomSTCellView& row : rows) {
            SCOPED_TRACE(stage->name().toStdString());
            EXPECT_EQ(row.uvText() == QStringLiteral("--"), unread) << row.uvText().toStdString();
            EXPECT_EQ(row.slopeText() == QStringLiteral("--"), unread) << row.slopeText().toStdString();
            EXPECT_EQ(row.uvUnitText(), QStringLiteral("mm"));
            EXPECT_EQ(row.slopeUnitText(), QStringLiteral("mm/s"));
        }
    }
    UIReportTrendsView trends(test::paperSettings({289.01025, 191.97357}));
    trends.setTest(stress, &files);
    // The reached maximum's band and tag: none at 0 bpm.
    constexpr QRgb kReachedTag = 0x00aaae;
    const QImage content = trends.contentImage(2);
    const QRect tag = trends.totalTrendsView().maximumHRBands().reached.tagRect().toAlignedRect();
    EXPECT_EQ(test::countColor(content, tag, kReachedTag, 4) == 0, unread);
    constexpr int kPrinted = 2;
    constexpr QRgb kPrintedCurve = 0x178082;
    for (UIReportLeadTrendsView lead : trends.leadTrendsArray()) {
        lead.setColorType(kPrinted);
        QImage chart(lead.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        chart.fill(Qt::white);
        QPainter painter(&chart);
        lead.paint(painter);
        painter.end();
        SCOPED_TRACE(lead.currentLead());
        EXPECT_EQ(test::countColor(chart, chart.rect(), kPrintedCurve, 4) == 0, unread);
    }
}

// A page of leads that hold no sample, as a recording not read leaves them, is the page of no
// leads: grid and caption, no calibration and no lead names piled up at the left.
TEST(RecordedSurvivesStripPage, LeadsOfNoSampleDrawAsNoLeads)
{
    test::qtApp();
    for (const int64_t layout : {PrintPageSettings::kLayout12x1, PrintPageSettings::kLayout6x2, PrintPageSettings::kLayout3x4}) {
        PrintPageSettings settings = test::paperSettings({289.01025, 191.97357}, layout);
        const NSMarkerReport strips = NSMarkerReport::forReportPages(settings);
        const QSizeF size(3000, 2000);
        const zkECGLeads none;
        const zkECGLeads empty(std::vector<zkECGLead>(12));
        const QImage noLeads = strips.createImageWithECGs(none, 500, QStringLiteral("Demo"), 25, 10, size, nullptr);
        const QImage noSamples = strips.createImageWithECGs(empty, 500, QStringLiteral("Demo"), 25, 10, size, nullptr);
        SCOPED_TRACE(layout);
        EXPECT_EQ(noSamples, noLeads);
    }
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
