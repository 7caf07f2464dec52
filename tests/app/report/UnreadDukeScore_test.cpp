// The Duke score of a finished test is made from its recording only. Reported while the recording
// cannot be read (its folder moved away or another account's), the form and the printed summary
// show "--" and the store keeps no score; with the folder back the report scores it from the
// recording. A score an earlier version made over an unread recording is made again from the
// recording when the test's report is next opened; any other stored score stays.
#include "app/records/NSStressTestDataManager.h"
#include "app/records/StressTest.h"
#include "app/report/UIReportBriefView.h"
#include "app/report/UIReportViewController.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardNameInputLabel.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "libs/orvale/Orvale.h"
#include "tests/app/records/TakenTestFolder.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/app/report/ReportWindowRecords.h"

#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

namespace corvana {
namespace {

// Two one-minute stages and a recovery of 40 s.
constexpr int kExerciseSeconds = 120;
constexpr int kFirstStageSeconds = 60;

// The Duke score the recording gives: its exercise minutes less five times the deepest ST
// depression in mm on any lead (the maker's levels), less four per angina class.
int16_t recordingsDuke(int16_t angina)
{
    int lowestUv = 0;
    for (int second = 0; second < kExerciseSeconds; ++second)
        for (int lead = 0; lead < 12; ++lead)
            lowestUv = std::min(lowestUv, int(test::RecordedTestMaker::stAt(second, lead)));
    return Orvale::getDukeWithStressSeconds(kExerciseSeconds, lowestUv / 1000.0, angina);
}

// As a version before this one scored a recording it could not read: as if the ST never moved.
int16_t dukeOfNothing(int exerciseSeconds, int16_t angina)
{
    return Orvale::getDukeWithStressSeconds(int16_t(exerciseSeconds), 0.0, angina);
}

std::string number(int value)
{
    return std::to_string(value);
}

// What stands for a score not made.
const std::string kNoScore = "--";

class DukeRecords : public test::ReportWindowRecords
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ReportWindowRecords::SetUp());
        test::RecordedShape shape;
        shape.stageSeconds = {kFirstStageSeconds, kExerciseSeconds - kFirstStageSeconds, 40};
        stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
        ASSERT_NE(stress, nullptr);
        include({"Print_SummaryReport"});
        ASSERT_TRUE(stress->save());
        folder = QFileInfo(files.targetFileForType(NSStressTestDataManager::kRunning, QStringLiteral("hr.dat"))).path();
        // As a later run of the program finds it: nothing of this run holds the folder open.
        files.setCurrentStressTest(nullptr);
        // Without a difference between the two the cases below would show nothing.
        ASSERT_NE(recordingsDuke(0), dukeOfNothing(kExerciseSeconds, 0));
    }

    std::string shownDuke() const { return window->briefView()->duckInput()->inputField()->text().toStdString(); }

    // The score as the printed summary gives it, read from the PDF.
    std::string printedDuke() const
    {
        QString error;
        const QString pdf = window->buildPDF(&error);
        if (pdf.isEmpty()) {
            ADD_FAILURE() << "no PDF: " << error.toStdString();
            return {};
        }
        const QString text = test::toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
        const QRegularExpressionMatch duke = QRegularExpression(QStringLiteral("Duke:\\s*(\\S+)")).match(text);
        if (!duke.hasMatch())
            ADD_FAILURE() << "no Duke score in\n" << text.toStdString();
        return duke.captured(1).toStdString();
    }

    // The user's Confirm, which saves the form into the test.
    void confirm() const
    {
        const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
        const auto confirmButton = std::find_if(buttons.begin(), buttons.end(), [](const QPushButton* button) {
            return button->isVisible() && button->text() == QStringLiteral("Confirm");
        });
        ASSERT_NE(confirmButton, buttons.end());
        QTest::mouseClick(*confirmButton, Qt::LeftButton);
        EXPECT_FALSE(window->isVisible());
    }

    // The report closed and the test read from the store file, as the next start finds it.
    void reopen()
    {
        window.reset();
        readBack();
        open();
    }

    QString folder;
};

struct Taking
{
    const char* label;
    test::TakenTestFolder::By by;
};

void PrintTo(const Taking& taking, std::ostream* out)
{
    *out << taking.label;
}

class UnreadDuke : public DukeRecords, public ::testing::WithParamInterface<Taking>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DukeRecords::SetUp());
        if (GetParam().by != test::TakenTestFolder::By::Nothing && ::geteuid() != 0)
            GTEST_SKIP() << "giving the folder to another account needs root";
    }
};

TEST_P(UnreadDuke, NoScoreUntilTheRecordingIsReadThenItsOwn)
{
    if (IsSkipped())
        return;
    auto taken = std::make_unique<test::TakenTestFolder>(folder, GetParam().by);
    ASSERT_TRUE(taken->taken()) << folder.toStdString();
    readBack();
    open();
    EXPECT_EQ(shownDuke(), kNoScore);
    // A class picked now would be scored without the recording.
    EXPECT_FALSE(window->briefView()->duckSelectButton()->isEnabled());
    EXPECT_EQ(printedDuke(), kNoScore);
    // The binding saved the report's defaults, and Confirm the form: no score among them.
    confirm();
    reopen();
    EXPECT_EQ(shownDuke(), kNoScore);
    EXPECT_TRUE(stress->printDuckType().isEmpty()) << stress->printDuckType().toStdString();
    EXPECT_EQ(stress->printDuck(), 0.0f);

    ASSERT_TRUE(taken->giveBack());
    taken.reset();
    reopen();
    const std::string expected = number(recordingsDuke(0));
    EXPECT_EQ(shownDuke(), expected);
    EXPECT_TRUE(window->briefView()->duckSelectButton()->isEnabled());
    EXPECT_EQ(printedDuke(), expected);
    reopen();
    EXPECT_EQ(stress->printDuck(), float(recordingsDuke(0)));
    EXPECT_EQ(stress->printDuckType(), QStringLiteral("None"));
}

INSTANTIATE_TEST_SUITE_P(WaitingTests, UnreadDuke,
                         ::testing::Values(Taking{"moved_away", test::TakenTestFolder::By::Nothing},
                                           Taking{"other_account", test::TakenTestFolder::By::OtherAccountsFolder}),
                         [](const auto& info) { return std::string(info.param.label); });

struct Stored
{
    const char* label;
    const char* angina;
    int16_t anginaClass;
    int storedScore;
    bool remade; // made again from the recording with its angina class
};

void PrintTo(const Stored& stored, std::ostream* out)
{
    *out << stored.label;
}

class StoredDuke : public DukeRecords, public ::testing::WithParamInterface<Stored>
{
};

TEST_P(StoredDuke, AScoreOfAnUnreadRecordingIsMadeAgain)
{
    const Stored& stored = GetParam();
    stress->printDuck = float(stored.storedScore);
    stress->printDuckType = QString::fromLatin1(stored.angina);
    ASSERT_TRUE(stress->save());
    readBack();
    open();
    const int expected = stored.remade ? recordingsDuke(stored.anginaClass) : stored.storedScore;
    EXPECT_EQ(shownDuke(), number(expected));
    EXPECT_EQ(printedDuke(), number(expected));
    reopen();
    EXPECT_EQ(stress->printDuck(), float(expected));
    EXPECT_EQ(stress->printDuckType(), QString::fromLatin1(stored.angina));
}

INSTANTIATE_TEST_SUITE_P(
    WaitingTests, StoredDuke,
    ::testing::Values(
        // The binding's default over an unread recording.
        Stored{"bound_while_unread", "None", 0, dukeOfNothing(kExerciseSeconds, 0), true},
        // The user's class picked while the recording could not be read: the class stays.
        Stored{"picked_while_unread", "Limiting", 2, dukeOfNothing(kExerciseSeconds, 2), true},
        // Printed after a kill while the folder was away, the first stage closed; since completed.
        Stored{"killed_printed_then_completed", "None", 0, dukeOfNothing(kFirstStageSeconds, 0), true},
        Stored{"from_the_recording", "No-limiting", 1, recordingsDuke(1), false},
        // No score an unread recording gives: another reckoning's, kept.
        Stored{"another_reckoning", "None", 0, dukeOfNothing(kExerciseSeconds, 0) + 3, false}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace corvana
