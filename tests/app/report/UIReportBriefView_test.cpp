/*
 * Checks the summary of an exercise test, both the form that edits it and the page that prints it.
 * setTest() fills unset summary values on the test, typing into fields updates the derived ones in
 * the form, save() copies the form into the test, and UIReportBriefPage turns the test's values
 * into texts and places on paper. The tests share the recorded test and its files from the
 * fixture. Values that binding should find must be set before bound(), and some tests bind twice
 * to see what the first binding left behind.
 */
#include "app/records/STStressResult.h"
#include "app/report/UIItemsSelectorViewController.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportBriefPage.h"
#include "app/report/UIReportBriefSTControlView.h"
#include "app/report/UIReportBriefView.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardInputTextView.h"
#include "ecgtools/controls/UIStandardNameInputLabel.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "ecgtools/controls/UIStandardNameValueLabel.h"
#include "ecgtools/util/Tolvane.h"
#include "libs/orvale/Orvale.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedTestFixture.h"

#include <QClipboard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

#include <memory>
#include <ostream>

namespace corvana {
namespace {

using test::countColor;

constexpr float kScale = 0.5f;
// Stage 1 ran 60 s and stage 2 45 s before recovery; aVF reached −0.149 mV.
constexpr int16_t kExerciseSeconds = 105;
constexpr double kDeepestST = -0.149;

class Summary : public test::RecordedTest
{
protected:
    // Binding writes defaults into test_, so some tests call this for that effect alone and drop
    // the view. Whatever a test presets on test_ has to be there before the call.
    std::unique_ptr<UIReportBriefView> bound()
    {
        auto view = std::make_unique<UIReportBriefView>(QRectF(0, 0, 2560, 1600), &files, kScale);
        view->setTest(test_);
        return view;
    }
    static QString fieldText(const UIStandardNameInputLabel* row) { return row->inputField()->text(); }
    // The empty sheet with this test's own header, on which the page is then drawn.
    QImage sheet(const QSizeF& paperMm) const
    {
        return UIReportBaseObject::buildBaseImage(UIReportBaseObject::PageHeader::fromTest(*test_),
                                                  QStringLiteral("Cardiology"), paperMm);
    }
};

// Whatever the window, every field, value and button of the form ends inside what the scroll
// area shows beside its bar: nothing is cut at the right edge.
TEST_F(Summary, EveryPartOfTheFormEndsInsideTheShownWidth)
{
    // A large window, and a small one with a smaller scale where the form has the least room.
    const std::pair<QRectF, float> windows[] = {{QRectF(0, 0, 2560, 1600), kScale}, {QRectF(0, 0, 850, 700), 0.38f}};
    for (const auto& [frame, scale] : windows) {
        UIReportBriefView view(frame, &files, scale);
        view.setTest(test_);
        auto* area = view.findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        // The bar's size hint is known even though the form is not shown, so its width is taken
        // off whether or not the bar is in use.
        const int shown = area->width() - area->verticalScrollBar()->sizeHint().width();
        // A widget's geometry is relative to its parent. Only the direct children share the
        // content view's coordinates and can be compared with one width.
        for (const QWidget* part : view.contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // isHidden() is true for parts hidden on purpose. isVisible() would be false for every
            // part of a form that is not shown, and nothing would be checked.
            if (!part->isHidden())
                EXPECT_LE(part->geometry().right(), shown)
                    << frame.width() << " wide: " << part->metaObject()->className() << " ends at "
                    << part->geometry().right();
        }
    }
}

// Binding fills every unset summary value from the test's own results and stores them at once;
// the print blood pressures never join the measured ones.
TEST_F(Summary, BindingStoresTheDefaultsFromTheTestsResults)
{
    // The same systolic 180 comes twice with different diastolics, 90 and then 100, so the check
    // below can tell which reading was picked.
    bp(30, 180, 90);
    bp(90, 180, 100);
    bp(120, 170, 110);
    float pwc130 = 0, pwc150 = 0, pwc170 = 0;
    // The expected values are worked out directly on the test before binding, so binding must
    // arrive at the same ones.
    test_->PWC(pwc130, pwc150, pwc170, true, false, files);
    const float speed = test_->maximumSpeed(files);
    const float grade = test_->maximumGrade(files);
    // The key is taken before the restart, as it is what finds the stored test again afterwards.
    // Neither the form nor the test is saved explicitly in between.
    const QString key = test_->URI();
    bound();
    restart();

    StressTest* stored = Patient::stressTestFrom(key);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->printStaticHR(), 72.0f);
    // The heart rate of the recording's last second is the highest one.
    EXPECT_EQ(stored->printMaxHR(), float(test::RecordedTest::hrAt(kSeconds - 1)));
    ASSERT_NE(stored->printBPResult(), nullptr);
    EXPECT_EQ(stored->printBPResult()->systolic(), 120.0f);
    EXPECT_EQ(stored->printBPResult()->diastolic(), 80.0f);
    ASSERT_NE(stored->printMaxBPResult(), nullptr);
    // The earliest of the equal highest systolics, with its own diastolic.
    EXPECT_EQ(stored->printMaxBPResult()->systolic(), 180.0f);
    EXPECT_EQ(stored->printMaxBPResult()->diastolic(), 90.0f);
    EXPECT_EQ(stored->myBPs().size(), 3);
    EXPECT_EQ(stored->printMaxSpeed(), speed);
    EXPECT_EQ(stored->printMaxGrade(), grade);
    EXPECT_GT(speed, 0.0f);
    EXPECT_EQ(stored->pwc130(), pwc130);
    EXPECT_EQ(stored->pwc150(), pwc150);
    EXPECT_EQ(stored->pwc170(), pwc170);
    EXPECT_EQ(stored->printDuckType(), QStringLiteral("None"));
    // "None" counts as angina 0 in the score.
    EXPECT_EQ(stored->printDuck(), float(Orvale::getDukeWithStressSeconds(kExerciseSeconds, kDeepestST, 0)));
    EXPECT_FALSE(stored->stResults().isEmpty());
}

// The highest METs and their stage are the bound test's own.
TEST_F(Summary, MaximumMETsComeFromTheBoundTest)
{
    auto view = bound();
    // At 149 the speed is 2 + 149/30, about 6.97, and the grade 10 + 149/15, about 19.93. The
    // expected stage is a recovery stage, so the search for the maximum does not stop at the end
    // of the exercise.
    const double mets = Tolvane::METwithTreanmillSpeed(2.0f + 149.0f / 30.0f, 10.0f + 149.0f / 15.0f);
    const QString expected = QString::asprintf("%.1f (Recovery 1)", mets);
    EXPECT_EQ(view->maxMETLabel()->string(), expected);
    // Form and page must show the same text.
    EXPECT_EQ(UIReportBriefPage(*test_, files, 2).maxMETs(), expected);
}

TEST_F(Summary, AWorkCapacityAlreadyThereKeepsAllThree)
{
    // One value set beforehand is enough: binding fills all three work capacities or none, so the
    // other two stay 0 and are not mixed with a value from elsewhere.
    test_->pwc150 = 0.8f;
    bound();
    EXPECT_EQ(test_->pwc130(), 0.0f);
    EXPECT_EQ(test_->pwc150(), 0.8f);
    EXPECT_EQ(test_->pwc170(), 0.0f);
    const UIReportBriefPage page(*test_, files, 2);
    // A work capacity of 0 means there is none and prints as a dash.
    EXPECT_EQ(page.pwc(test_->pwc130(), "%.2f  W/kg"), QStringLiteral("-"));
    EXPECT_EQ(page.pwc(test_->pwc150(), "%.2f W/kg"), QStringLiteral("0.80 W/kg"));
}

// A maximum heart rate with its prediction, and the two texts the page makes of them.
struct MeasureCase
{
    const char* label;
    float maxHR;
    int64_t predicted;
    const char* maxAndReserve;
    const char* share;
};

void PrintTo(const MeasureCase& c, std::ostream* os)
{
    *os << c.label;
}

// Takes the recorded test from Summary and adds the parameter, so the cases run on the same
// fixture as the plain tests.
class SummaryMeasures : public Summary, public ::testing::WithParamInterface<MeasureCase>
{
};

TEST_P(SummaryMeasures, PageTextsOfTheMaxima)
{
    // Nothing is bound here, so the page reads just these two values, and the resting blood
    // pressure is still unset and prints as dashes.
    test_->printMaxHR = GetParam().maxHR;
    test_->predMaxHR = GetParam().predicted;
    const UIReportBriefPage page(*test_, files, 2);
    EXPECT_EQ(page.maxHRAndReserve(), QString::fromLatin1(GetParam().maxAndReserve));
    EXPECT_EQ(page.shareOfPredicted(), QString::fromLatin1(GetParam().share));
    EXPECT_EQ(page.restBP(), QStringLiteral("--/-- mmHg"));
}

INSTANTIATE_TEST_SUITE_P(Summary, SummaryMeasures,
                         ::testing::Values(MeasureCase{"reached_96", 162.7f, 170, "162/8 bpm", "96%"},
                                           // No prediction: nothing to divide by.
                                           MeasureCase{"no_prediction", 150.0f, 0, "150/-150 bpm", "-"}),
                         [](const auto& info) { return std::string(info.param.label); });

// The class as the form names it, and the number that stands for it in the score.
struct AnginaCase
{
    const char* label;
    const char* picked;
    int16_t angina;
};

void PrintTo(const AnginaCase& c, std::ostream* os)
{
    *os << c.label;
}

class SummaryDuke : public Summary, public ::testing::WithParamInterface<AnginaCase>
{
};

// The score counts the exercise only, keeps its sign, follows the angina class with the same
// deepest ST as at binding, and a chosen class survives the next binding.
TEST_P(SummaryDuke, PickedAnginaGivesTheScoreThatStays)
{
    auto view = bound();
    // A negative score has to come through as it is, not as 0 or without its sign.
    EXPECT_LT(test_->printDuck(), 0.0f);
    // Picking a class works the score out again and writes it to the test at once, before save().
    // The field shows it without decimals.
    view->anginaPicked(QString::fromLatin1(GetParam().picked));
    const float expected = float(Orvale::getDukeWithStressSeconds(kExerciseSeconds, kDeepestST, GetParam().angina));
    EXPECT_EQ(test_->printDuck(), expected);
    EXPECT_EQ(fieldText(view->duckInput()), QString::asprintf("%.0f", double(expected)));
    // save() copies the form into the test and the test's own save() stores it. The second binding
    // must then find the class set and not go back to "None".
    view->save();
    ASSERT_TRUE(test_->save());

    bound();
    EXPECT_EQ(test_->printDuckType(), QString::fromLatin1(GetParam().picked));
    EXPECT_EQ(test_->printDuck(), expected);
}

INSTANTIATE_TEST_SUITE_P(Summary, SummaryDuke,
                         ::testing::Values(AnginaCase{"none", "None", 0}, AnginaCase{"not_limiting", "No-limiting", 1},
                                           AnginaCase{"limiting", "Limiting", 2}),
                         [](const auto& info) { return std::string(info.param.label); });

// A chosen class marks the score as set, even a score of 0.
TEST_F(Summary, AScoreOfZeroKeepsItsAnginaClass)
{
    test_->printDuck = 0.0f;
    test_->printDuckType = QStringLiteral("Limiting");
    auto view = bound();
    EXPECT_EQ(test_->printDuck(), 0.0f);
    EXPECT_EQ(test_->printDuckType(), QStringLiteral("Limiting"));
    // The button takes its title from the stored class.
    EXPECT_EQ(view->duckSelectButton()->title(), QStringLiteral("Limiting"));
}

TEST_F(Summary, TypedMaximaUpdateProductAndShareBeforeSaving)
{
    // Gives the highest systolic of 180 that the product below is worked out with.
    bp(30, 180, 90);
    test_->predMaxHR = 170;
    auto view = bound();
    view->maxHRInput()->inputField()->setText(QStringLiteral("150"));
    // 150 * 180 = 27000, and 150 / 170 = 88.2 percent, shown as 88.
    EXPECT_EQ(fieldText(view->hrbpInput()), QStringLiteral("27000"));
    EXPECT_EQ(fieldText(view->precentPredHRInput()), QStringLiteral("88"));
    view->maxHRInput()->inputField()->setText(QString());
    // Emptying the heart rate leaves the last product and share standing.
    EXPECT_EQ(fieldText(view->hrbpInput()), QStringLiteral("27000"));
    EXPECT_EQ(fieldText(view->precentPredHRInput()), QStringLiteral("88"));
    view->bpMaxSysInput()->inputField()->setText(QStringLiteral("200"));
    // A change of the pressure does work the product out again, and the empty heart rate then
    // counts as 0. The test itself still holds 180, because typed values reach it on save().
    EXPECT_EQ(fieldText(view->hrbpInput()), QStringLiteral("0"));
    EXPECT_EQ(test_->printMaxBPResult()->systolic(), 180.0f);

    // Set after binding: the share follows the test's prediction at the time of typing, and a
    // prediction of 0 gives a dash instead of a division.
    test_->predMaxHR = 0;
    view->maxHRInput()->inputField()->setText(QStringLiteral("140"));
    EXPECT_EQ(fieldText(view->precentPredHRInput()), QStringLiteral("-"));
}

TEST_F(Summary, SavingCopiesTheFormIntoTheTest)
{
    auto view = bound();
    view->medsInput()->setPlainText(QStringLiteral("Aspirin\nMetoprolol"));
    view->findingInput()->setPlainText(QStringLiteral("No ischaemia"));
    view->hrRestInput()->inputField()->setText(QStringLiteral("66"));
    // Text that is no number is stored as 0. The diastolic beside it was not touched and keeps the
    // 80 from binding.
    view->bpRestSysInput()->inputField()->setText(QStringLiteral("--"));
    view->pwc130()->inputField()->setText(QStringLiteral("1.25"));
    view->save();
    EXPECT_EQ(test_->med(), QStringLiteral("Aspirin\nMetoprolol"));
    EXPECT_EQ(test_->testResult(), QStringLiteral("No ischaemia"));
    EXPECT_EQ(test_->printStaticHR(), 66.0f);
    EXPECT_EQ(test_->printBPResult()->systolic(), 0.0f);
    EXPECT_EQ(test_->printBPResult()->diastolic(), 80.0f);
    EXPECT_EQ(test_->pwc130(), 1.25f);
}

// Typing, pasting and phrases end at the most characters a free text may hold, which is what
// another installation takes in; a longer text already stored stays whole.
TEST_F(Summary, FreeTextsEndAtTheMostCharactersATestHolds)
{
    auto view = bound();
    UIStandardInputTextView* meds = view->medsInput();
    // One character short of the limit, so of "xyz" only the "x" goes in and the text ends in
    // "mx".
    meds->setPlainText(QString(StressTest::kMaxFreeTextLength - 1, u'm'));
    meds->setFocus();
    meds->moveCursor(QTextCursor::End);
    QTest::keyClicks(meds, QStringLiteral("xyz"));
    EXPECT_EQ(meds->toPlainText().size(), StressTest::kMaxFreeTextLength);
    EXPECT_TRUE(meds->toPlainText().endsWith(QStringLiteral("mx")));

    UIStandardInputTextView* finding = view->findingInput();
    // Room for three more characters: "pasted" is cut to "pas" and not refused as a whole.
    finding->setPlainText(QString(StressTest::kMaxFreeTextLength - 3, u'f'));
    finding->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    finding->paste();
    EXPECT_TRUE(finding->toPlainText().endsWith(QStringLiteral("fpas"))) << finding->toPlainText().right(8).toStdString();

    // A chosen text that is itself 50 characters too long is cut to the limit.
    finding->setChosenText(QString(StressTest::kMaxFreeTextLength + 50, u'p'));
    EXPECT_EQ(finding->toPlainText().size(), StressTest::kMaxFreeTextLength);

    // Setting the plain text is not limited, so a longer text from the store passes through the
    // form and save() without loss.
    const QString stored(StressTest::kMaxFreeTextLength + 10, u's');
    meds->setPlainText(stored);
    view->save();
    EXPECT_EQ(test_->med(), stored);
}

// The click on the form's button gives no pointer back, so the picker is searched for among all
// widgets of the application. Hidden ones are passed over, and the result is null when none is
// open.
UIItemsSelectorViewController* openPicker()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* picker = qobject_cast<UIItemsSelectorViewController*>(widget);
        if (picker && picker->isVisible())
            return picker;
    }
    return nullptr;
}

// The "Meds:" button opens the picker on the field's text; Confirm writes the field, and a
// phrase added there is offered by the next picker of that list.
TEST_F(Summary, PickersComposeTheFreeTextsFromTheSettingsPhrases)
{
    auto view = bound();
    view->medsInput()->setPlainText(QStringLiteral("Aspirin"));
    view->medsControlButton()->click();
    UIItemsSelectorViewController* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->titleLabel()->text(), QStringLiteral("Meds:"));
    EXPECT_EQ(picker->existString(), QStringLiteral("Aspirin"));
    const QString phrase = QStringLiteral("Ramipril 5 mg");
    picker->newItemInput()->setText(phrase);
    // Adds the phrase to the text and also to the settings list, which the second picker below
    // reads.
    picker->newItemButtonAction();
    QPointer<UIItemsSelectorViewController> first(picker);
    picker->confirmButtonAction();
    EXPECT_TRUE(view->medsInput()->toPlainText().contains(phrase));
    // The first picker must be gone before the next one is opened, otherwise openPicker() could
    // come upon the old one.
    ASSERT_TRUE(test::waitUntil([&] { return first.isNull(); }));

    view->medsControlButton()->click();
    UIItemsSelectorViewController* next = openPicker();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->itemsArray().contains(phrase));
    // Closes the second picker so that it is not left open at the end of the test.
    next->cancelButtonAction();
}

// With the ST unit in mm a value shows ten times larger, and saving it unchanged keeps it.
TEST_F(Summary, STRowsShowMillimetresAndSaveMillivolts)
{
    // This first binding fills the ST results. The deepest one can then be changed, and the second
    // binding shows the change.
    bound();
    STStressResult* deepest = test_->stResultMaximumSTDepression();
    ASSERT_NE(deepest, nullptr);
    // -0.15 mV times ten shows as -1.50 mm.
    deepest->st = -0.15f;
    deepest->print = true;
    auto view = bound();
    UIReportBriefSTControlView* row = view->stControlViews().first();
    // The deepest ST depression stands in the first row.
    ASSERT_EQ(row->stResult(), deepest);
    EXPECT_EQ(row->stInputField()->text(), QStringLiteral("-1.50"));
    row->checkButton()->click();
    // The check box changes the result at once, without waiting for save().
    EXPECT_FALSE(deepest->print());
    view->save();
    // The value went to a text with two decimals and back, so it is compared as a float and not
    // bit by bit.
    EXPECT_FLOAT_EQ(deepest->st(), -0.15f);
    EXPECT_FALSE(deepest->print());
}

TEST_F(Summary, AnErgometerTestHidesSpeedAndGradeAndKeepsThem)
{
    test_->device_Type = 2;
    test_->printMaxSpeed = 7.0f;
    auto view = bound();
    // isVisibleTo() tells whether the row would show if the form did. The form is not shown here,
    // so isVisible() would be false for the load row as well.
    EXPECT_FALSE(view->maxSpeedInput()->isVisibleTo(view.get()));
    EXPECT_FALSE(view->maxGradeInput()->isVisibleTo(view.get()));
    EXPECT_TRUE(view->maxloadInput()->isVisibleTo(view.get()));
    // A text in the hidden field must not reach the test: the speed stays at 7 after saving.
    view->maxSpeedInput()->inputField()->setText(QStringLiteral("3"));
    view->save();
    EXPECT_EQ(test_->printMaxSpeed(), 7.0f);
}

// The pictures of the page and the form, and where the page's blocks lie: the title bar at the
// content top, the Duke block right below an ST block of 36 px or 84 px per printed result.
TEST_F(Summary, PageBlocksFollowThePaperAndThePrintedResults)
{
    // Texts of one and two lines, set before binding so that form and page both show them.
    test_->med = QStringLiteral("Aspirin 100 mg\nBisoprolol 5 mg");
    test_->testResult = QStringLiteral("No ST depression, normal blood pressure response.");
    test_->conclusion = QStringLiteral("Negative exercise test.");
    test_->attending = QStringLiteral("Dr. Roth");
    auto view = bound();
    view->resize(2560, 1600);
    test::keepForLooking(view->grab().toImage(), QStringLiteral("summary_form"));
    for (STStressResult* result : test_->stResults())
        result->print = false;
    const QSizeF sizes[] = {{289.01025, 191.97357}, {191.97357, 289.01025}};
    for (const QSizeF& paper : sizes) {
        for (bool all : {false, true}) {
            // The flags change after the form was bound, so the page has to follow the results as
            // they are when it is built.
            for (STStressResult* result : test_->stResults())
                result->print = all;
            const QImage page = view->buildReportWithBase(sheet(paper), 1, 7);
            const int printed = all ? int(test_->stResults().size()) : 0;
            test::keepForLooking(page, QStringLiteral("summary_%1_%2").arg(int(paper.width())).arg(printed));
            const int top = int(UIReportBriefPage::topReserve(page.size()));
            // More than 300 of the 400 pixels must have the title bar's colour just below the
            // content top, and none of them 30 rows higher up.
            EXPECT_GT(countColor(page, QRect(5, top + 5, 20, 20), 0xe4f4f4, 4), 300);
            EXPECT_EQ(countColor(page, QRect(5, top - 30, 20, 20), 0xe4f4f4, 4), 0);
            // The same layout worked out without drawing, so that blocks can be found by the text
            // of their labels.
            const QList<UIReportBriefPage::Placed> placed =
                UIReportBriefPage(*test_, files, 2).placedTexts(page.size());
            const auto dukeLabel = std::find_if(placed.begin(), placed.end(), [](const UIReportBriefPage::Placed& text) {
                return text.text == QLatin1String("Duke:");
            });
            ASSERT_NE(dukeLabel, placed.end());
            const auto stTop = std::find_if(placed.begin(), placed.end(), [](const UIReportBriefPage::Placed& text) {
                return text.text == QLatin1String("PWC 170:");
            });
            ASSERT_NE(stTop, placed.end());
            // "PWC 170:" is in the last row above the ST block. One row height and one padding
            // further down the ST block starts, and the Duke block follows right after its height.
            const int duke = int(stTop->rect.top() + UIReportBriefPage::kRowHeight + UIReportBriefPage::kPadding
                                 + UIReportBriefPage::stBlockHeight(printed));
            // The label stands one padding below the top of its block. The expected place was cut
            // to whole pixels, hence the tolerance of 1.
            EXPECT_NEAR(dukeLabel->rect.top() - UIReportBriefPage::kPadding, duke, 1);
            const int w = page.width();
            // Three rows are counted but 0.8 of one width is enough, so a line one pixel high
            // passes. 60 rows further down the colour must be nearly absent, which tells a
            // dividing line from a filled area.
            EXPECT_GT(countColor(page, QRect(0, duke - 1, w, 3), 0xc5e5e7, 32), w * 8 / 10);
            EXPECT_LT(countColor(page, QRect(0, duke + 60, w, 3), 0xc5e5e7, 32), w / 10);
        }
    }
    // With nothing printed the ST block shrinks to its two paddings, and each printed result adds
    // one row.
    EXPECT_EQ(UIReportBriefPage::stBlockHeight(0), 2 * UIReportBriefPage::kPadding);
    EXPECT_EQ(UIReportBriefPage::stBlockHeight(6), 2 * UIReportBriefPage::kPadding + 6 * UIReportBriefPage::kRowHeight);
}

} // namespace
} // namespace corvana
