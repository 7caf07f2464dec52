// A test whose recording cannot be read (its folder moved away or another account's), finished or
// killed before its completion closed the stages: the report window's pages on screen say so as
// the printed pages do and show "--" for what the recording would have given, never a 0 that reads
// as measured; the printed pages of the killed test say so on every page.
#include "app/records/NSStressTestDataManager.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/PageText.h"
#include "app/report/UIReportBriefView.h"
#include "app/report/UIReportECGView.h"
#include "app/report/UIReportPagePreview.h"
#include "app/report/UIReportPreviewPane.h"
#include "app/report/UIReportTabularSummeryTableViewCell.h"
#include "app/report/UIReportTabularSummeryView.h"
#include "app/report/UIReportViewController.h"
#include "app/report/UnreadRecordingNote.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardNameInputLabel.h"
#include "tests/app/records/TakenTestFolder.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/app/report/ReportWindowRecords.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <optional>
#include <ostream>

namespace corvana {
namespace {

struct Unread
{
    const char* label;
    std::optional<test::TakenTestFolder::By> taken; // none: the folder is as the test left it
    bool killed;                                    // stages left open, as a kill leaves them
};

void PrintTo(const Unread& unread, std::ostream* out)
{
    *out << unread.label;
}

// The values a page takes from the recording, as a 0 that reads as measured.
const QRegularExpression kMeasuredZero(QStringLiteral(
    "Power: 0 W|Speed: 0\\.0|Grade: 0\\.0|METs: 0\\.0|HR: 0 bpm|SpO2: 0|Max HR 0 bpm"));

// A test of two stages and recovery with its events, read back from its store file, its folder
// then as the case has it.
class UnreadReportWindow : public test::ReportWindowRecords, public ::testing::WithParamInterface<Unread>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReportWindowRecords::SetUp());
        if (GetParam().taken && *GetParam().taken != test::TakenTestFolder::By::Nothing && ::geteuid() != 0)
            GTEST_SKIP() << "giving the folder to another account needs root";
        test::RecordedShape shape;
        shape.stageSeconds = {60, 60, 40};
        stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
        ASSERT_NE(stress, nullptr);
        include({"Print_SummaryReport", "Print_TabularsReport", "Print_TrendReport", "Print_CyclesReport",
                 "Print_PreTest", "Print_Stress", "Print_Recovery", "Print_Mark", "Print_PanoReport"});
        if (GetParam().killed)
            leaveOpen();
        ASSERT_TRUE(stress->save());
        folder = QFileInfo(files.targetFileForType(NSStressTestDataManager::kRunning, QStringLiteral("hr.dat"))).path();
        // As a later run of the program finds it: nothing of this run holds the folder open.
        files.setCurrentStressTest(nullptr);
        if (GetParam().taken) {
            taken = std::make_unique<test::TakenTestFolder>(folder, *GetParam().taken);
            ASSERT_TRUE(taken->taken()) << folder.toStdString();
        }
        readBack();
    }
    void TearDown() override
    {
        if (taken)
            EXPECT_TRUE(taken->giveBack());
        ReportWindowRecords::TearDown();
    }
    // As a kill leaves the stages before any stage change was stored: the first running, the
    // others never begun, none with a time of its own.
    void leaveOpen()
    {
        const QList<StressTestLevel*> stages = stress->myLevels();
        ASSERT_FALSE(stages.isEmpty());
        for (StressTestLevel* stage : stages) {
            stage->setState(stage == stages.first() ? StressTestLevel::kRunning : StressTestLevel::kPending);
            stage->duration_real = -1.0f;
        }
    }
    bool unread() const { return GetParam().taken.has_value(); }

    QString folder;
    std::unique_ptr<test::TakenTestFolder> taken;
};

QString inputText(const UIStandardNameInputLabel* row)
{
    return row->inputField()->text();
}

// Every page kind on screen: the note under it, whole and apart from the page and the buttons;
// the tabular rows, the summary's maxima and the pages drawn in the panes show "--" where the
// recording would have given a value, and no 0 heart rate.
TEST_P(UnreadReportWindow, EveryPageOnScreenSaysSoAndShowsNoZero)
{
    if (IsSkipped())
        return;
    for (const int width : {1366, 1920, 2560}) {
        SCOPED_TRACE(width);
        UIReportViewController& w = open(float(width) / 2818.0f);
        const QLabel* note = w.unreadNote();
        ASSERT_NE(note, nullptr);
        for (int kind = UIReportViewController::kSummary; kind <= UIReportViewController::kDisclosure; ++kind) {
            SCOPED_TRACE(kind);
            w.openView(kind);
            // A stage's page: the resting phase's, first in the list, is kept in the store.
            if (kind == UIReportViewController::kStages)
                w.pane(kind)->showEntry(int(UIReportECGView::levels(*stress).size()) - 1);
            QApplication::processEvents();
            test::keepForLooking(w.grab().toImage(),
                                 QStringLiteral("unread_window_%1_%2_%3").arg(QString::fromLatin1(GetParam().label)).arg(width).arg(kind));
            EXPECT_EQ(note->isVisible(), unread());
            if (!unread())
                continue;
            EXPECT_EQ(note->text(), UnreadRecordingNote::text());
            // Whole: the lines it takes fit its height, and it lies in the window apart from the
            // page and every button.
            EXPECT_LE(note->heightForWidth(note->width()), note->height());
            EXPECT_TRUE(w.rect().contains(note->geometry()));
            EXPECT_FALSE(note->geometry().intersects(w.pageView(kind)->geometry()));
            for (const QPushButton* button : w.findChildren<QPushButton*>())
                if (button->isVisible() && button->parentWidget() == &w)
                    EXPECT_FALSE(note->geometry().intersects(button->geometry())) << button->text().toStdString();
            if (const UIReportPreviewPane* pane = w.pane(kind); pane && unread()) {
                QStringList texts;
                for (const PageText::Item& item : PageText::of(pane->preview()->image()))
                    texts.append(item.text);
                const QString page = texts.join(u'\n');
                const QRegularExpressionMatch zero = kMeasuredZero.match(page);
                EXPECT_FALSE(zero.hasMatch()) << zero.captured().toStdString() << " in\n" << page.toStdString();
            }
        }
        w.openView(UIReportViewController::kTabulars);
        int stageRows = 0;
        for (const UIReportTabularSummeryTableViewCell* cell : w.tabularView()->cells()) {
            const QString hr = cell->label(UIReportTabularSummeryTableViewCell::HR)->text();
            const QString stage = cell->label(UIReportTabularSummeryTableViewCell::Name)->text();
            SCOPED_TRACE(stage.toStdString());
            // A rate not known is never a 0, on any row: the resting phase's was never analysed here.
            EXPECT_NE(hr, QStringLiteral("0"));
            EXPECT_NE(cell->label(UIReportTabularSummeryTableViewCell::RPP)->text(), QStringLiteral("0"));
            if (!cell->level() || !dynamic_cast<const StressTestLevel*>(cell->level()))
                continue;
            ++stageRows;
            if (unread())
                EXPECT_EQ(hr, QStringLiteral("--"));
            else
                EXPECT_GT(hr.toInt(), 0) << hr.toStdString();
        }
        // A stage with no time of its own has no row.
        EXPECT_EQ(stageRows, GetParam().killed ? 0 : 3);
        const UIReportBriefView* summary = w.briefView();
        // The resting phase was never analysed: its rate is not known, as on the printed summary.
        EXPECT_EQ(inputText(summary->hrRestInput()), QStringLiteral("--"));
        for (const UIStandardNameInputLabel* row : {summary->maxHRInput(), summary->maxSpeedInput(),
                                                    summary->maxGradeInput(), summary->hrbpInput(),
                                                    summary->precentPredHRInput()}) {
            SCOPED_TRACE(row->nameLabel()->text().toStdString());
            if (unread())
                EXPECT_EQ(inputText(row), QStringLiteral("--"));
            else
                EXPECT_GT(inputText(row).toDouble(), 0.0) << inputText(row).toStdString();
        }
        // Worked out from the recording, none where it could not be read.
        for (const UIStandardNameInputLabel* pwc : {summary->pwc130(), summary->pwc150(), summary->pwc170()})
            EXPECT_EQ(inputText(pwc) == QStringLiteral("--"), unread()) << inputText(pwc).toStdString();
        window.reset();
    }
}

// Printed: every page of the report says the recording could not be read and prints no 0 as a
// measured value, the pages of a killed test as those of a finished one; no page of a readable
// one says so.
TEST_P(UnreadReportWindow, EveryPrintedPageSaysSoAndPrintsNoZero)
{
    if (IsSkipped())
        return;
    UIReportViewController& w = open();
    QString error;
    const QString pdf = w.buildPDF(&error);
    ASSERT_FALSE(pdf.isEmpty()) << error.toStdString();
    const QString info = test::toolOutput(QStringLiteral("pdfinfo"), {pdf});
    const QRegularExpressionMatch count = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    ASSERT_TRUE(count.hasMatch()) << info.toStdString();
    const int pages = count.captured(1).toInt();
    ASSERT_GE(pages, 5);
    for (int page = 1; page <= pages; ++page) {
        SCOPED_TRACE(page);
        const QString text = test::toolOutput(
            QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
        EXPECT_EQ(text.simplified().contains(UnreadRecordingNote::text().section(u':', 0, 0)), unread())
            << text.toStdString();
        if (!unread())
            continue;
        const QRegularExpressionMatch zero = kMeasuredZero.match(text);
        EXPECT_FALSE(zero.hasMatch()) << zero.captured().toStdString() << " in\n" << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    UnreadTests, UnreadReportWindow,
    ::testing::Values(Unread{"readable", std::nullopt, false},
                      Unread{"moved_away", test::TakenTestFolder::By::Nothing, false},
                      Unread{"other_account", test::TakenTestFolder::By::OtherAccountsFolder, false},
                      Unread{"killed_moved_away", test::TakenTestFolder::By::Nothing, true},
                      Unread{"killed_other_accounts_link", test::TakenTestFolder::By::OtherAccountsLink, true}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace corvana
