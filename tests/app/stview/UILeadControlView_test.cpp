// The lead selector: taps report the lead, abnormal levels colour the lead buttons.
#include "app/stview/UILeadControlView.h"

#include "ecgtools/controls/StandardStateButton.h"

#include "tests/app/stview/STViewFixture.h"

namespace corvana {
namespace {

using test::STViews;

class LeadSelector : public STViews
{
protected:
    LeadSelector()
        : column(QRectF(0, 0, 86, 1069), 1.0f)
    {
        column.setActionHandler([this](int lead) { reported.append(lead); });
    }
    bool looksAbnormal(int lead) const
    {
        StandardStateButton* button = column.buttonForLead(lead);
        return button->titleColor(ControlState::Normal).name() == QStringLiteral("#ec6075");
    }
    UILeadControlView column;
    QList<int> reported;
};

TEST_F(LeadSelector, OpensOnV5AndReportsTappedLeads)
{
    ASSERT_EQ(column.buttonsArray().size(), 13);
    EXPECT_EQ(column.buttonsArray()[0]->title(), QStringLiteral("All"));
    EXPECT_EQ(column.buttonsArray()[12]->title(), QStringLiteral("V6"));
    EXPECT_TRUE(column.buttonForLead(10)->isSelected());
    // Thirteen equal slots with a gap of 2 each: 1069 / 13 - 2 = 80.23, so the second button
    // starts at 82.23, rounded to 82.
    const float h = 1069.0f / 13 - 2;
    EXPECT_EQ(column.buttonsArray()[1]->y(), qRound(h + 2));

    column.buttonForLead(12)->click();
    column.buttonForLead(0)->click();
    // Tapping the lead already chosen must report it again and leave it selected.
    column.buttonForLead(0)->click();
    EXPECT_EQ(reported, QList<int>({12, 0, 0}));
    for (StandardStateButton* button : column.buttonsArray()) {
        const bool chosen = button == column.buttonForLead(0);
        EXPECT_EQ(button->isSelected(), chosen);
        EXPECT_EQ(button->font(), chosen ? column.selectedFont() : column.unSelectedFont());
    }
}

TEST_F(LeadSelector, LevelsBeyondTheThresholdsColourTheirButtons)
{
    // Unequal thresholds show that each sign has its own limit, and a level equal to its limit
    // stays normal: -200 µV is normal at 0.2 mV, -201 is not.
    setSTSettings(0.1f, 0.2f, 3);
    const struct
    {
        int16_t uv;
        bool abnormal;
    } cases[] = {{100, false}, {101, true}, {-200, false}, {-201, true}, {0, false}};
    for (const auto& c : cases) {
        column.setStUvsArray(STLevels(12, c.uv));
        EXPECT_EQ(looksAbnormal(10), c.abnormal) << c.uv;
        EXPECT_EQ(looksAbnormal(11), c.abnormal) << c.uv;
        EXPECT_EQ(column.buttonForLead(10)->backgroundImage(ControlState::Selected),
                  c.abnormal ? column.abnormalSelectedImage() : column.selectedImage());
        EXPECT_EQ(column.buttonForLead(11)->backgroundImage(ControlState::Selected),
                  c.abnormal ? column.bottomAbnormalSelectedImage() : column.bottomSelectedImage());
        EXPECT_EQ(column.buttonForLead(12)->backgroundImage(ControlState::Selected), column.topSelectedImage())
            << "All keeps its look";
    }
}

TEST_F(LeadSelector, NoLevelsRestoreEveryShape)
{
    column.setStUvsArray(STLevels(12, 300));
    column.setStUvsArray({});
    for (int lead = 0; lead < 12; ++lead)
        EXPECT_FALSE(looksAbnormal(lead));
    EXPECT_EQ(column.buttonForLead(12)->backgroundImage(ControlState::Selected), column.topSelectedImage());
    EXPECT_EQ(column.buttonForLead(11)->backgroundImage(ControlState::Selected), column.bottomSelectedImage());
    EXPECT_EQ(column.buttonForLead(3)->backgroundImage(ControlState::Selected), column.selectedImage());
}

TEST_F(LeadSelector, ShortListColoursOnlyItsLeads)
{
    column.setStUvsArray(STLevels(12, 300));
    // Three levels reach leads 0 to 2, so lead 3 keeps the colour the 300 µV gave it.
    column.setStUvsArray(STLevels(3, 0));
    EXPECT_FALSE(looksAbnormal(2));
    EXPECT_TRUE(looksAbnormal(3));
    column.setStUvsArray(STLevels(14, 300)); // more than there are buttons
    EXPECT_TRUE(looksAbnormal(11));
    savePng(&column, QStringLiteral("lead-selector"));
}

} // namespace
} // namespace corvana
