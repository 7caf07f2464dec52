#include "app/report/TabularRowTexts.h"
#include "app/report/TabularSummaryPage.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportTabularSummeryTableViewCell.h"
#include "app/report/UIReportTabularSummeryView.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedTestFixture.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace corvana {
namespace {

class TabularPhaseColumn : public test::RecordedTest
{
protected:
    // Stage 1 runs 0–60 s, Stage 2 60–105 s, Recovery 1 105–150 s. A blood pressure taken
    // during Stage 1 and a mark in recovery, each listed after the row of its own stage.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RecordedTest::SetUp());
        duringExercise = bp(40, 150, 90);
        duringRecovery = manual(120, QStringLiteral("Dizzy"));
    }
    std::unique_ptr<UIReportTabularSummeryView> bound()
    {
        auto view = std::make_unique<UIReportTabularSummeryView>(QRectF(0, 0, 2560, 1400), &files, 0.5f);
        view->setTest(test_);
        return view;
    }
    QList<StoredObject*> expectedOrder() const
    {
        const QList<StressTestLevel*> levels = test_->myLevels();
        return {resting_, levels[0], duringExercise, levels[1], levels[2], duringRecovery};
    }
    BPResult* duringExercise = nullptr;
    ManualEvent* duringRecovery = nullptr;
};

// Each phase's name stands on the first row of its own time: the first stage opens the "Bruce"
// group with the blood pressure taken during it below, "Recovery 1" opens the recovery group.
TEST_F(TabularPhaseColumn, EachRowBelongsToThePhaseOfItsOwnTime)
{
    auto view = bound();
    ASSERT_EQ(view->items(), expectedOrder());
    const QStringList page = TabularRowTexts::phaseColumn(view->items(), *test_, TabularRowTexts::Form::Page);
    EXPECT_EQ(page, (QStringList{"PreTest", "Bruce", "", "", "Recovery", ""}));
    const QStringList screen = TabularRowTexts::phaseColumn(view->items(), *test_, TabularRowTexts::Form::Screen);
    EXPECT_EQ(screen, (QStringList{"Pretest", "Bruce", "", "", "Recovery", ""}));

    // The on-screen table shows the same column.
    ASSERT_EQ(view->cells().size(), screen.size());
    for (qsizetype i = 0; i < screen.size(); ++i)
        EXPECT_EQ(view->cells()[i]->label(UIReportTabularSummeryTableViewCell::Phase)->text(), screen[i]) << "row " << i;
}

// Read back from the printed page: ink in the phase cell exactly on the rows that open a phase.
TEST_F(TabularPhaseColumn, ThePrintedPageLabelsTheFirstRowOfEachPhase)
{
    auto view = bound();
    const QImage sheet = UIReportBaseObject::buildBaseImage(UIReportBaseObject::PageHeader::fromTest(*test_),
                                                            QStringLiteral("Cardiology"), QSizeF(289.01025, 191.97357));
    const QImage page = view->buildReportWithBaseImage(sheet, 1);
    test::keepForLooking(page, QStringLiteral("tabular_phases"));
    const float u = float(page.width()) / TabularSummaryPage::kColumnUnits;
    const int top = int(UIReportBaseObject::contentTop(page.size())) + TabularSummaryPage::kHeaderHeight;
    const bool labelled[] = {true, true, false, false, true, false};
    for (int row = 0; row < 6; ++row) {
        const QRect phaseCell(24, top + row * TabularSummaryPage::kRowHeight + 8, int(1.8f * u) - 44,
                              TabularSummaryPage::kRowHeight - 16);
        const int ink = test::countColor(page, phaseCell, qRgb(0x29, 0x49, 0x59), 40);
        EXPECT_EQ(ink > 20, labelled[row]) << "row " << row << ": " << ink << " text pixels";
    }
}

// A test without a recovery stage keeps one exercise group; a row without a time opens none.
TEST_F(TabularPhaseColumn, WithoutRecoveryAllExerciseRowsShareOneGroup)
{
    test_->myLevels()[2]->name = QStringLiteral("Stage 3");
    BPResult* untimed = bp(std::numeric_limits<float>::quiet_NaN(), 140, 85);
    auto view = bound();
    const QList<StoredObject*> items = view->items();
    ASSERT_EQ(items.last(), untimed);
    const QStringList page = TabularRowTexts::phaseColumn(items, *test_, TabularRowTexts::Form::Page);
    EXPECT_EQ(page, (QStringList{"PreTest", "Bruce", "", "", "", "", ""}));
}

} // namespace
} // namespace corvana
