#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "ecgtools/controls/UIStandardSTControlView.h"
#include "ecgtools/controls/UIStandardSelectButton.h"

#include "tests/support/QtApp.h"

#include <QImage>

#include <gtest/gtest.h>

namespace corvana {

namespace {

struct Shown
{
    const char* part;
    int x;
};

struct StyleCase
{
    const char* name;
    int64_t style;
    std::vector<Shown> shown;
    std::vector<const char*> hidden;
    friend void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }
};

QWidget* part(UIStandardSTControlView& row, const std::string& name)
{
    const std::map<std::string, QWidget*> parts = {
        {"stName", row.stNameLabel()},           {"stField", row.stInputField()},
        {"stUnit", row.unitSTLabel()},           {"slopeName", row.slopeNameLabel()},
        {"slopeField", row.slopeInputField()},   {"slopeUnit", row.unitSlopeLabel()},
        {"deltaName", row.deltaSTNameLabel()},   {"deltaField", row.deltaSTInputField()},
        {"deltaUnit", row.unitDeltaSTLabel()}};
    return parts.at(name);
}

class STRowStyles : public testing::TestWithParam<StyleCase>
{
protected:
    void SetUp() override { corvana::test::qtApp(); }
};

// At scale 1 the lead pull-down ends at 910 and `space` is 12.
TEST_P(STRowStyles, PartsLineUpAtScaleOne)
{
    const StyleCase& c = GetParam();
    UIStandardSTControlView row(QRectF(0, 0, 2400, 60), 1.0f);
    row.setStyle(c.style);
    EXPECT_EQ(row.style(), c.style);
    for (const Shown& s : c.shown) {
        QWidget* w = part(row, s.part);
        EXPECT_EQ(w->x(), s.x) << s.part;
        EXPECT_FALSE(w->isHidden()) << s.part;
    }
    for (const char* name : c.hidden)
        EXPECT_TRUE(part(row, name)->isHidden()) << name;
}

INSTANTIATE_TEST_SUITE_P(
    ST, STRowStyles,
    testing::Values(
        StyleCase{"Style0",
                  0,
                  {{"stName", 958}, {"stField", 1034}, {"stUnit", 1206}, {"slopeName", 1314},
                   {"slopeField", 1446}, {"slopeUnit", 1618}, {"deltaName", 1756}},
                  {}},
        StyleCase{"Style1",
                  1,
                  {{"stField", 958}, {"stUnit", 1130}, {"slopeField", 1262}, {"slopeUnit", 1434}},
                  {"stName", "slopeName", "deltaName", "deltaField", "deltaUnit"}},
        // The slope unit (90 wide) ends at 1130; the ST name follows after 3.4 x 12.
        StyleCase{"Style2", 2, {{"slopeField", 958}, {"slopeUnit", 1130}, {"stName", 1261}}, {"slopeName"}},
        // The slope unit ends at 1524; the change's name follows after 4 x 12.
        StyleCase{"Style3", 3, {{"stField", 958}, {"slopeUnit", 1434}, {"deltaName", 1572}}, {"stName", "slopeName"}}),
    [](const testing::TestParamInfo<StyleCase>& info) { return std::string(info.param.name); });

TEST(UIStandardSTControlView, Style0EndsSlopeUnitAt1708)
{
    corvana::test::qtApp();
    UIStandardSTControlView row(QRectF(0, 0, 2400, 60), 1.0f);
    row.setStyle(0);
    EXPECT_EQ(row.unitSlopeLabel()->geometry().right() + 1, 1708);
}

TEST(UIStandardSTControlView, UnsetStyleKeepsCreationLayout)
{
    corvana::test::qtApp();
    UIStandardSTControlView row(QRectF(0, 0, 2400, 60), 1.0f);
    EXPECT_EQ(row.style(), 0);
    EXPECT_EQ(row.stNameLabel()->x(), 950);
    EXPECT_EQ(row.stInputField()->x(), 1054);
}

TEST(UIStandardSTControlView, UnknownStyleIsOnlyStored)
{
    corvana::test::qtApp();
    UIStandardSTControlView row(QRectF(0, 0, 2400, 60), 1.0f);
    row.setStyle(1);
    const int fieldX = row.stInputField()->x();
    row.setStyle(7);
    EXPECT_EQ(row.style(), 7);
    EXPECT_EQ(row.stInputField()->x(), fieldX);
    EXPECT_TRUE(row.stNameLabel()->isHidden());
}

TEST(UIStandardSTControlView, LeadsAndTheirValues)
{
    corvana::test::qtApp();
    UIStandardSTControlView row(QRectF(0, 0, 2400, 60), 1.0f);
    const NSItemObjects leads = row.leadSelectItems();
    ASSERT_EQ(leads.size(), 12);
    EXPECT_EQ(leads.first().str(), "I");
    EXPECT_EQ(leads.last().str(), "V6");
    // Choosing "V1" in the pull-down's list gives the value 6.
    row.leadSelectButton()->changedHandler()(QStringLiteral("V1"));
    EXPECT_EQ(row.leadSelectButton()->inner(), 6.0f);
    EXPECT_EQ(row.leadSelectButton()->style(), 1);
    EXPECT_EQ(row.textLabel()->text(), "Max ST");
}

// The check box sits 25 s above the row's top; its box must still show whole, top edge
// included, in both states and at both scales.
TEST(UIStandardSTControlView, CheckBoxShowsItsWholeBox)
{
    corvana::test::qtApp();
    for (const float s : {0.5f, 1.0f}) {
        for (const bool selected : {false, true}) {
            UIStandardSTControlView row(QRectF(0, 0, 2400 * s, 60 * s), s);
            row.checkButton()->setSelected(selected);
            const QImage image = row.grab().toImage();
            const int x = qRound(25 * s); // the box's centre column
            const QRgb background = image.pixel(x, image.height() - 1);
            EXPECT_EQ(image.pixel(x, 0), background) << "scale " << s << " selected " << selected;
            int top = 0;
            while (top < image.height() && image.pixel(x, top) == background)
                ++top;
            EXPECT_LE(top, qRound(4 * s)) << "scale " << s << " selected " << selected;
        }
    }
}

// The report's rows are 56 high, lower than the 60-high fields and the pull-down set 2 down;
// Qt clips a part to its row, so the row must hold them for their lower borders to show.
TEST(UIStandardSTControlView, PartsShowWholeInARowLowerThanTheFields)
{
    corvana::test::qtApp();
    for (const float s : {0.375f, 1.0f}) {
        UIStandardSTControlView row(QRectF(0, 0, 2400 * s, 56 * s), s);
        row.setStyle(0);
        for (QWidget* part : row.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // The check box stands out of the row on purpose (above).
            if (part == row.checkButton())
                continue;
            const QRect r = part->geometry();
            EXPECT_TRUE(row.rect().contains(r)) << part->metaObject()->className() << " at " << r.x() << "," << r.y()
                                                << " " << r.width() << "x" << r.height() << " in a row "
                                                << row.height() << " high, scale " << s;
        }
    }
}

} // namespace

} // namespace corvana
