#include "app/settings/UISettingsECGRecordingView.h"
#include "app/settings/UISettingsECGReview.h"
#include "app/settings/UISettingsECGView.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "ecgtools/controls/UIStandardRadioSelectButton.h"
#include "ecgtools/review/UIECGReView.h"
#include "ecgtools/review/UIECGSettingsView.h"

#include "tests/app/settings/SettingsFixture.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

using test::kPanel;
using test::kScale;

using ECGSections = test::SectionTest;

QVariantList flags(std::initializer_list<bool> values)
{
    QVariantList list;
    for (const bool v : values)
        list.append(v);
    return list;
}

struct StoredLeads
{
    const char* name;
    QVariant stored;
    LeadFlags shown;
};

// Without a usable array, II and V5; a short one keeps what it holds and takes II and V5
// for the rest; a long one is cut at twelve.
TEST_F(ECGSections, CustomLeadsAreAlwaysTwelve)
{
    const StoredLeads cases[] = {
        {"absent", QVariant(), {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"no array", QStringLiteral("II"), {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"short", flags({true, false, true}), {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"long", flags({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}), {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const StoredLeads& c : cases) {
        SCOPED_TRACE(c.name);
        store({{"ECG_Custom_Selected_Leads", c.stored}});
        UISettingsECGView view(kPanel, *settings, kScale);
        EXPECT_EQ(view.customLeads(), c.shown);
        for (std::size_t lead = 0; lead < kLeadFlagCount; ++lead)
            EXPECT_EQ(view.leadCheckButtonsArray()[qsizetype(lead)]->isSelected(), c.shown[lead]) << lead;
        view.save();
        EXPECT_EQ(stored("ECG_Custom_Selected_Leads").toList().size(), 12);
    }
}

TEST_F(ECGSections, LeadsAndDisplayOutliveARestart)
{
    store({{"ECG_Custom_Selected_Leads", QVariant()}});
    {
        UISettingsECGView view(kPanel, *settings, kScale);
        EXPECT_EQ(view.customSelectedLeadsNum(), 2);
        view.leadCheckButtonsArray()[6]->click();
        view.leadCheckButtonsArray()[10]->click();
        ASSERT_TRUE(view.ecgSettingsView()->setWidth(2.5, Qt::blue, UIECGSettingsView::kECGLine));
        view.save();
    }
    restart();
    const UISettingsECGView view(kPanel, *settings, kScale);
    EXPECT_EQ(view.customLeads(), (LeadFlags{0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(view.customSelectedLeadsNum(), 2);
    EXPECT_DOUBLE_EQ(view.ecgSettingsView()->ecgLineWidth(), 2.5);
    EXPECT_EQ(view.ecgSettingsView()->ecgColor(), QColor(Qt::blue));
}

TEST_F(ECGSections, ReviewModeIsSynchronisedUntilChosenAndSwitchesTheReviewView)
{
    store({{"review_continunce_mode", QVariant()}});
    UISettingsECGReview section(kPanel, *settings, kScale);
    EXPECT_FALSE(section.continuceMode());
    EXPECT_TRUE(section.noButton()->isSelected());

    section.yesButton()->click();
    section.save();
    EXPECT_EQ(stored("review_continunce_mode"), QVariant(true)) << "without a review view only the key is written";

    UIECGReView review(QRect(0, 0, 400, 300));
    ASSERT_EQ(UIECGReView::shared(), &review);
    section.noButton()->click();
    section.save();
    EXPECT_FALSE(review.isContinunceMode());
    section.yesButton()->click();
    section.save();
    EXPECT_TRUE(review.isContinunceMode());

    restart();
    EXPECT_TRUE(UISettingsECGReview(kPanel, *settings, kScale).continuceMode());
}

TEST_F(ECGSections, HeartRateLineFollowsTheStoredChoice)
{
    store({{"lineAtcurrentHR", true}});
    UISettingsECGRecordingView section(kPanel, *settings, kScale);
    EXPECT_TRUE(section.lineAtCurrentHR());
    section.save();
    EXPECT_EQ(stored("lineAtcurrentHR"), QVariant(true));

    section.noButton()->click();
    EXPECT_FALSE(section.yesButton()->isSelected());
    section.reloadFromDictionary();
    EXPECT_TRUE(section.lineAtCurrentHR()) << "a cancel shows the stored choice again";
}

} // namespace
} // namespace corvana
