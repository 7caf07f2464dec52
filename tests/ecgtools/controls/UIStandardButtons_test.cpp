#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/StandardPictures.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"
#include "ecgtools/controls/UIStandardRadioSelectButton.h"
#include "ecgtools/controls/UIStandardRateControlButton.h"

#include "tests/support/QtApp.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace corvana {

namespace {

struct PictureCase
{
    const char* folder;
    const char* name;
};

class Pictures : public testing::TestWithParam<PictureCase>
{
protected:
    void SetUp() override { corvana::test::qtApp(); }
};

TEST_P(Pictures, RenderAtTheAskedSize)
{
    const PictureCase& c = GetParam();
    const QImage image = StandardPictures::picture(c.folder, c.name, QSizeF(48, 30));
    ASSERT_FALSE(image.isNull()) << c.name;
    EXPECT_EQ(image.deviceIndependentSize(), QSizeF(48, 30));
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y)
        for (int x = 0; x < image.width() && !drawn; ++x)
            drawn = qAlpha(image.pixel(x, y)) > 0;
    EXPECT_TRUE(drawn) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Controls, Pictures,
    testing::Values(PictureCase{"standard", "checkbox_select"}, PictureCase{"standard", "checkbox_unselect"},
                    PictureCase{"standard", "radiobutton_select"}, PictureCase{"standard", "radiobutton_unselect"},
                    PictureCase{"standard", "select"}, PictureCase{"UIStandardRateControlButton", "button"},
                    PictureCase{"UIStandardRateControlButton", "button_highlighted"},
                    PictureCase{"UIStandardPageControlView", "pre_normal"},
                    PictureCase{"UIStandardPageControlView", "prev_disable"},
                    PictureCase{"UIStandardPageControlView", "pre_click"},
                    PictureCase{"UIStandardPageControlView", "next_normal"},
                    PictureCase{"UIStandardPageControlView", "next_disable"},
                    PictureCase{"UIStandardPageControlView", "next_click"}),
    [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

TEST(StandardPictures, MissingPictureIsNull)
{
    corvana::test::qtApp();
    EXPECT_TRUE(StandardPictures::picture("standard", "nothing", QSizeF(10, 10)).isNull());
}

TEST(StandardFonts, MapsTheDesignFacesToInstalledFonts)
{
    corvana::test::qtApp();
    EXPECT_EQ(QFontInfo(StandardFonts::regular(34)).family(), "Noto Sans CJK SC");
    EXPECT_EQ(StandardFonts::font("PingFangSC-Medium", 17), StandardFonts::medium(17));
    EXPECT_EQ(StandardFonts::font("DINCondensed-Bold", 20).family(), "DejaVu Sans Condensed");
    EXPECT_EQ(StandardFonts::regular(34 * 0.5).pixelSize(), 17);
}

TEST(UIStandardButton, UnscaledSizesFollowTheHeight)
{
    corvana::test::qtApp();
    UIStandardButton button(QRectF(0, 0, 200, 60));
    EXPECT_DOUBLE_EQ(button.cornerRadius(), 10);
    EXPECT_DOUBLE_EQ(button.borderWidth(), 1);
    EXPECT_EQ(button.font().pixelSize(), 30);
}

TEST(UIStandardButton, ScaledLook)
{
    corvana::test::qtApp();
    UIStandardButton button(QRectF(0, 0, 200, 60), 0.5f);
    EXPECT_DOUBLE_EQ(button.cornerRadius(), 5);
    EXPECT_DOUBLE_EQ(button.borderWidth(), 0.5);
    EXPECT_EQ(button.font().pixelSize(), 17);
    EXPECT_EQ(button.titleColor(ControlState::Highlighted), palette::hex(palette::kPressedText));
    EXPECT_EQ(button.backgroundImage(ControlState::Normal).pixelColor(5, 5), palette::hex(palette::kButtonFace));
}

TEST(UIStandardRateControlButton, PicturesAtTheFramesSize)
{
    corvana::test::qtApp();
    UIStandardRateControlButton button(QRectF(0, 0, 160, 80));
    EXPECT_EQ(button.backgroundImage(ControlState::Normal).deviceIndependentSize(), QSizeF(160, 80));
    EXPECT_FALSE(button.backgroundImage(ControlState::Highlighted).isNull());
    EXPECT_EQ(button.font().pixelSize(), 24);
}

TEST(UIStandardCheckBoxButton, ClickTogglesThenReports)
{
    corvana::test::qtApp();
    UIStandardCheckBoxButton box(QRectF(0, 0, 300, 60), 1.0f);
    box.click();
    EXPECT_TRUE(box.isSelected());
    std::vector<bool> reported;
    box.setChangedHandler([&](bool selected) { reported.push_back(selected); });
    box.click();
    box.setSelected(true);
    EXPECT_EQ(reported, std::vector<bool>{false});
}

TEST(UIStandardCheckBoxButton, BoxStaysSquareWhenResized)
{
    corvana::test::qtApp();
    UIStandardCheckBoxButton box(QRectF(0, 0, 300, 60), 1.0f);
    box.resize(300, 40);
    box.grab();
    EXPECT_EQ(box.unselectImage().deviceIndependentSize(), QSizeF(40, 40));
    EXPECT_EQ(box.backgroundImage(ControlState::Selected).deviceIndependentSize(), QSizeF(40, 40));
    EXPECT_EQ(box.titleInsets(), QMarginsF(80, 0, -80, 0));
}

TEST(UIStandardRadioSelectButton, DisabledStillShowsItsChoice)
{
    corvana::test::qtApp();
    UIStandardRadioSelectButton radio(QRectF(0, 0, 300, 90), 1.0f);
    radio.setSelected(true);
    radio.setEnabled(false);
    EXPECT_EQ(radio.image(ControlState::Normal), radio.selectedImage());
    EXPECT_EQ(radio.titleColor(ControlState::Normal), palette::hex(palette::kControlText, palette::kDisabledAlpha));
    radio.setEnabled(true);
    EXPECT_EQ(radio.image(ControlState::Normal), radio.unselectImage());
    EXPECT_EQ(radio.titleColor(ControlState::Normal), palette::hex(palette::kControlText));
    // The owner selects; a click alone does not.
    radio.setSelected(false);
    radio.click();
    EXPECT_FALSE(radio.isSelected());
    EXPECT_EQ(radio.selectedImage().deviceIndependentSize(), QSizeF(90, 90));
}

} // namespace

} // namespace corvana
