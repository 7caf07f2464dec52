/*
 * Drives the summary editor of a recorded stress test through its widgets and checks the field
 * texts, the confirm, cancel and recalculate buttons and the ST check boxes. An editor is bound to
 * the fixture's test and fills its fields from it; changes made to the test afterwards show after
 * reloadFromTest(). On confirm the resting pressure goes from the fields into the test and the
 * store, and is read back by key after a restart.
 */
#include "app/report/UIReportSummeryViewController.h"
#include "app/records/STStressResult.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/util/Tolvane.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedTestFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace corvana {
namespace {

constexpr float kScale = 0.5f;

class TestSummaryEditor : public test::RecordedTest
{
protected:
    // Hands the fixture's files and test to a new editor. Values the fields should show have to be
    // in the test before this call, or be followed by reloadFromTest().
    std::unique_ptr<UIReportSummeryViewController> editor()
    {
        auto made = std::make_unique<UIReportSummeryViewController>(&files, kScale);
        made->setTest(test_);
        return made;
    }
};

TEST_F(TestSummaryEditor, ShowsTheTestsOwnValues)
{
    test_->pwc150 = 0.81234f;
    auto shown = editor();
    shown->show();
    test::keepForLooking(shown->grab().toImage(), QStringLiteral("test_summary"));
    EXPECT_EQ(shown->size(), QSize(1056, 760));
    EXPECT_EQ(shown->hrStaticInput()->text(), QStringLiteral("71"));
    EXPECT_EQ(shown->sysStaticInput()->text(), QStringLiteral("120"));
    EXPECT_EQ(shown->diaStaticInput()->text(), QStringLiteral("80"));
    EXPECT_EQ(shown->maxHRInput()->text(), QString::number(test::RecordedTest::hrAt(kSeconds - 1)));
    // No blood pressure measured during the exercise.
    EXPECT_EQ(shown->hr_bpInput()->text(), QString());
    EXPECT_EQ(shown->maxSysInput()->text(), QString());
    // PWC130 is not set here and reads as a slash; 0.81234 is shown with four decimals.
    EXPECT_EQ(shown->pwc130Input()->text(), QStringLiteral("/"));
    EXPECT_EQ(shown->pwc150Input()->text(), QStringLiteral("0.8123"));
    // The load and METs of the last recorded second, the highest of this test.
    EXPECT_EQ(shown->loadMaxInput()->text(), QStringLiteral("7.0 km/h  19.9%"));
    // At second 149 the speed is 2 + 149 / 30 = 6.97 and the grade 10 + 149 / 15 = 19.93, hence
    // the 7.0 and 19.9 above.
    const double mets = Tolvane::METwithTreanmillSpeed(2.0f + 149.0f / 30.0f, 10.0f + 149.0f / 15.0f);
    EXPECT_EQ(shown->metMaxInput()->text(), QString::asprintf("%.1f", mets));
    EXPECT_FALSE(shown->maxHRInput()->isEnabled());
    EXPECT_TRUE(shown->sysStaticInput()->isEnabled());

    bp(60, 170, 90);
    // Without the two resting records the heart rate falls back to 0 while the pressure goes
    // blank.
    resting_->result = nullptr;
    resting_->bpResult = nullptr;
    shown->reloadFromTest();
    EXPECT_EQ(shown->hrStaticInput()->text(), QStringLiteral("0"));
    EXPECT_EQ(shown->sysStaticInput()->text(), QString());
    EXPECT_EQ(shown->maxSysInput()->text(), QStringLiteral("170"));
    // A measurement without its own heart rate counts 80 /min.
    EXPECT_EQ(shown->hr_bpInput()->text(), QStringLiteral("13600"));
}

struct ConfirmCase
{
    // Also the suffix of the test's name, so it has to be unique and hold just letters, digits and
    // underscores.
    const char* label;
    const char* systolic;
    const char* diastolic;
    // Separate from accepted because two empty fields are accepted and yet store no pressure.
    bool stored;
    bool accepted;
};

// GoogleTest finds this through the argument's namespace and prints the label instead of the
// struct's raw bytes.
void PrintTo(const ConfirmCase& c, std::ostream* os)
{
    *os << c.label;
}

class TestSummaryConfirm : public TestSummaryEditor, public ::testing::WithParamInterface<ConfirmCase>
{
};

// A full resting pressure is stored, the test saved and the owner told; one typed incompletely is
// refused with a message and the screen stays open.
TEST_P(TestSummaryConfirm, StoresOnlyAFullRestingPressure)
{
    // Cleared and saved first, so a pressure found after the restart can only come from the
    // confirm.
    resting_->bpResult = nullptr;
    ASSERT_TRUE(test_->save());
    // Kept as text because the test is looked up afresh after restart().
    const QString key = test_->URI();
    auto shown = editor();
    shown->show();
    int told = 0;
    shown->setChangedHandler([&] { ++told; });
    shown->sysStaticInput()->setText(QString::fromLatin1(GetParam().systolic));
    shown->diaStaticInput()->setText(QString::fromLatin1(GetParam().diastolic));
    shown->confirmButton()->click();
    EXPECT_EQ(told, GetParam().accepted ? 1 : 0);
    EXPECT_EQ(shown->isVisible(), !GetParam().accepted);
    QMessageBox* message = test::shownQuestion(QStringLiteral("Corvana"));
    EXPECT_EQ(message != nullptr, !GetParam().accepted);
    if (message)
        message->close();
    restart();
    const StressTest* stored = Patient::stressTestFrom(key);
    ASSERT_NE(stored, nullptr);
    const BPResult* pressure = stored->staticECG()->bpResult();
    ASSERT_EQ(pressure != nullptr, GetParam().stored);
    if (pressure) {
        EXPECT_EQ(pressure->systolic(), 135.0f);
        EXPECT_EQ(pressure->diastolic(), 85.0f);
    }
}

// A zero systolic and a diastolic that is no number are refused just like a missing value, though
// both fields are filled.
INSTANTIATE_TEST_SUITE_P(TestSummaryEditor, TestSummaryConfirm,
                         ::testing::Values(ConfirmCase{"both", "135", "85", true, true},
                                           ConfirmCase{"none", "", "", false, true},
                                           ConfirmCase{"systolic_only", "135", "", false, false},
                                           ConfirmCase{"not_a_number", "135", "high", false, false},
                                           ConfirmCase{"zero", "0", "85", false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TestSummaryEditor, CancelStoresNothing)
{
    auto shown = editor();
    int told = 0;
    shown->setChangedHandler([&] { ++told; });
    // Typed over the stored 120 and then abandoned; the record still has to read 120.
    shown->sysStaticInput()->setText(QStringLiteral("150"));
    shown->cancelButton()->click();
    EXPECT_EQ(told, 0);
    EXPECT_EQ(resting_->bpResult()->systolic(), 120.0f);
}

TEST_F(TestSummaryEditor, RecalculatingSTRefillsTheValues)
{
    auto shown = editor();
    // An unconfirmed entry that the recalculation has to replace with the stored 120.
    shown->sysStaticInput()->setText(QStringLiteral("999"));
    ASSERT_EQ(test_->stResultMaximumSTDepression(), nullptr);
    shown->resetButton()->click();
    EXPECT_EQ(shown->sysStaticInput()->text(), QStringLiteral("120"));
    ASSERT_NE(test_->stResultMaximumSTDepression(), nullptr);
    EXPECT_EQ(test_->stResultMaximumSTDepression()->lead(), 5);
}

TEST_F(TestSummaryEditor, STCheckBoxesTickAndUntick)
{
    auto shown = editor();
    ASSERT_EQ(shown->stCheckBoxes().size(), 4);
    UIStandardCheckBoxButton* box = shown->stCheckBoxes()[2];
    EXPECT_FALSE(box->isSelected());
    box->click();
    EXPECT_TRUE(box->isSelected());
    box->click();
    EXPECT_FALSE(box->isSelected());
    // Ticking a box and taking the tick back fills in no ST field.
    for (const UIStandardInputTextField* field : shown->stFields())
        EXPECT_TRUE(field->text().isEmpty());
}

} // namespace
} // namespace corvana
