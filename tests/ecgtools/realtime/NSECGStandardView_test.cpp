#include "ecgtools/realtime/NSECGStandardView.h"

#include "tests/support/QtApp.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace corvana {

namespace {

const QStringList kTwelve{"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"};

// A strip set up as a row sets it up: 5 points per mm, 10 mm/mV.
class StandardStrip : public testing::Test
{
protected:
    void SetUp() override
    {
        strip.setPix_per_mm(5);
        strip.setY_rate(10);
        strip.setLine_width(1.6f);
        strip.setLine_color(Qt::green);
        strip.setStandard_text_color(Qt::yellow);
        strip.setStandard_text_font(QApplication::font());
    }
    void configure(const QStringList& names, qint64 style, qint64 standardStyle, qreal heightMm)
    {
        strip.setEcg_name_array(names);
        strip.setStyle(style);
        strip.setStandard_style(standardStyle);
        strip.setFrameRect(QRectF(0, 0, 25, heightMm * 5));
    }
    QStringList labelTexts() const
    {
        QStringList texts;
        for (const auto& label : strip.drawing().labels)
            texts << label.text;
        return texts;
    }

    QApplication& app = corvana::test::qtApp();
    NSECGStandardView strip;
};

TEST_F(StandardStrip, PulseIsOneMillivoltTwoMillimetresWide)
{
    configure({"II"}, 2, 0, 40);
    const float y = strip.middleFor("II");
    EXPECT_FLOAT_EQ(y, 100);
    const auto d = strip.drawing();
    ASSERT_TRUE(d.strokesPulses);
    const QPainterPath& p = d.pulses;
    ASSERT_EQ(p.elementCount(), 6);
    const std::vector<QPointF> expected{{0, y}, {7.5, y}, {7.5, y - 50}, {17.5, y - 50}, {17.5, y}, {25, y}};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(QPointF(p.elementAt(i)), expected[static_cast<size_t>(i)]) << i;
    ASSERT_EQ(d.labels.size(), 1);
    EXPECT_EQ(d.labels[0].rect, QRectF(0, y + 5, 25, 18));
}

struct PolicyCase
{
    const char* name;
    QStringList leads;
    qint64 style;
    qint64 standardStyle;
    qreal heightMm;
    bool strokes;
    QStringList labels;
    friend void PrintTo(const PolicyCase& c, std::ostream* os) { *os << c.name; }
};

class PulsePolicy : public StandardStrip, public testing::WithParamInterface<PolicyCase>
{
};

TEST_P(PulsePolicy, StrokesAndLabelsByLayout)
{
    const PolicyCase& c = GetParam();
    configure(c.leads, c.style, c.standardStyle, c.heightMm);
    const auto d = strip.drawing();
    EXPECT_EQ(d.strokesPulses, c.strokes);
    EXPECT_EQ(labelTexts(), c.labels);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PulsePolicy,
    testing::Values(
        // 12 leads need (10 + 2) x 13 = 156 mm for every pulse; shorter strips show every other lead.
        PolicyCase{"Short12x1", kTwelve, 1, 0, 155, true, {"II", "aVR", "aVF", "V2", "V4", "V6"}},
        PolicyCase{"Tall12x1", kTwelve, 1, 0, 156, true, kTwelve},
        PolicyCase{"Column3x4", {"I", "II", "III"}, 3, 0, 80, false, {"I", "II", "III"}},
        PolicyCase{"LongLead3x4", {"II"}, 3, 0, 40, true, {"II"}},
        PolicyCase{"Limb", {"I", "II", "III", "aVR", "aVL", "aVF"}, 5, 0, 100, true,
                   {"I", "II", "III", "aVR", "aVL", "aVF"}},
        PolicyCase{"Never", {"II"}, 2, 2, 40, false, {"II"}},
        PolicyCase{"AlwaysEvenShort", kTwelve, 1, 1, 50, true, kTwelve}),
    [](const testing::TestParamInfo<PolicyCase>& info) { return std::string(info.param.name); });

TEST_F(StandardStrip, DrawsNothingUntilEveryFieldIsSet)
{
    NSECGStandardView bare;
    bare.setEcg_name_array({"I"});
    bare.setFrameRect(QRectF(0, 0, 25, 100));
    EXPECT_TRUE(bare.drawing().labels.isEmpty());
}

// Rendered: the label sits below the baseline, the pulse top at 50 points above it.
TEST_F(StandardStrip, RendersLabelAndPulse)
{
    configure({"V5"}, 2, 0, 40);
    const QImage image = strip.grab().toImage();
    auto countColour = [&](QRect area, auto pred) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += pred(QColor(image.pixel(x, y)));
        return n;
    };
    const auto yellow = [](QColor c) { return c.red() > 150 && c.green() > 150 && c.blue() < 100; };
    const auto green = [](QColor c) { return c.green() > 150 && c.red() < 100; };
    EXPECT_GT(countColour(QRect(0, 105, 25, 18), yellow), 5);
    EXPECT_EQ(countColour(QRect(0, 0, 25, 100 - 55), yellow), 0);
    EXPECT_GT(countColour(QRect(9, 49, 7, 2), green), 5);   // pulse top
    EXPECT_EQ(countColour(QRect(9, 55, 7, 40), green), 0);  // inside the pulse
}

} // namespace

} // namespace corvana
