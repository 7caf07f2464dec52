#include "ecgtools/controls/StandardFramedView.h"
#include "ecgtools/controls/UIStandardArrowLabel.h"
#include "ecgtools/controls/UIStandardBlockView.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "ecgtools/controls/UIStandardNameValueLabel.h"
#include "ecgtools/util/Tolvane.h"

#include "tests/support/QtApp.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace corvana {

namespace {

TEST(UIStandardNameValueLabel, EmptyNamePutsTheValueAtTheGap)
{
    corvana::test::qtApp();
    UIStandardNameValueLabel label(QRectF(0, 0, 400, 40), 0.5f);
    label.nameLabel()->setText(QString());
    label.setString(QStringLiteral("72 bpm"));
    EXPECT_EQ(label.valueLabel()->x(), 5);
    EXPECT_EQ(label.valueLabel()->width(), 395);
    EXPECT_EQ(label.valueLabel()->text(), "72 bpm");
    EXPECT_EQ(UIStandardNameValueLabel::create(QRectF(0, 0, 400, 40)), nullptr);
}

// A value longer than its room is cut with "…" and the whole of it is the tooltip; one that
// fits is shown whole with no tooltip.
TEST(UIStandardNameValueLabel, ALongValueEndsInAnEllipsisWithTheWholeAsTooltip)
{
    corvana::test::qtApp();
    UIStandardNameValueLabel label(QRectF(0, 0, 160, 40), 0.5f);
    label.nameLabel()->setText(QStringLiteral("Max METs:"));
    const QString whole = QStringLiteral("12.4 (Stress 7, the longest stage name of the protocol)");
    label.setString(whole);
    EXPECT_TRUE(label.valueLabel()->text().endsWith(QChar(0x2026))) << label.valueLabel()->text().toStdString();
    EXPECT_LE(label.valueLabel()->fontMetrics().horizontalAdvance(label.valueLabel()->text()),
              label.valueLabel()->width());
    EXPECT_EQ(label.valueLabel()->toolTip(), whole);
    EXPECT_EQ(label.string(), whole);
    label.setString(QStringLiteral("2.1"));
    EXPECT_EQ(label.valueLabel()->text(), QStringLiteral("2.1"));
    EXPECT_TRUE(label.valueLabel()->toolTip().isEmpty());
}

// A frame of the whole width shows the value whole wherever its edges round to; one a few
// pixels narrower cuts it.
TEST(UIStandardNameValueLabel, AFrameOfTheWholeWidthShowsTheValueWhole)
{
    corvana::test::qtApp();
    const QString value = QStringLiteral("16.2 (Recovery 1)");
    for (const float scale : {0.2668f, 0.375f, 0.5f}) {
        for (const qreal x : {0.0, 0.3, 0.5, 0.7}) {
            UIStandardNameValueLabel label(QRectF(0, 0, 50, 40), scale);
            label.nameLabel()->setText(QStringLiteral("Max METs:"));
            label.setString(value);
            const qreal whole = label.wholeWidth();
            label.setFrame(QRectF(x, 10, whole, 40));
            EXPECT_EQ(label.valueLabel()->text(), value) << "scale " << scale << " at x " << x;
            EXPECT_EQ(label.y(), 10);
            label.setFrame(QRectF(x, 10, whole - 6, 40));
            EXPECT_TRUE(label.valueLabel()->text().endsWith(QChar(0x2026))) << "scale " << scale << " at x " << x;
        }
    }
}

TEST(UIStandardBlockView, TitleBandFitsTheName)
{
    corvana::test::qtApp();
    UIStandardBlockView block(QRectF(0, 0, 1000, 500), 1.0f);
    EXPECT_EQ(block.blockView()->geometry(), QRect(28, 75, 944, 380));
    block.setBlockName(QString());
    EXPECT_EQ(block.nameLabel()->geometry(), QRect(48, 50, 20, 42));
    block.setBlockName(QStringLiteral("Devices"));
    EXPECT_GT(block.nameLabel()->width(), 20);
    block.resize(1200, 600);
    block.grab();
    EXPECT_EQ(block.blockView()->geometry(), QRect(28, 75, 1144, 480));
}

// Highest and lowest y of the outline's points at x.
std::pair<qreal, qreal> spanAt(const QPainterPath& path, qreal x)
{
    qreal lo = 1e9, hi = -1e9;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (std::abs(e.x - x) < 1e-6) {
            lo = std::min(lo, e.y);
            hi = std::max(hi, e.y);
        }
    }
    return {lo, hi};
}

TEST(UIStandardArrowLabel, PointerTipsByStyle)
{
    corvana::test::qtApp();
    struct Case
    {
        int64_t style;
        qreal tipTop, tipBottom;
    };
    for (const Case c : {Case{0, 20.4, 22.0}, Case{1, 17.6, 22.4}}) {
        UIStandardArrowLabel tag(QRectF(0, 0, 300, 40));
        EXPECT_FLOAT_EQ(tag.bgWidth(), 270);
        EXPECT_FLOAT_EQ(tag.radius(), 4);
        tag.setStyle(c.style);
        tag.refresh();
        tag.grab();
        ASSERT_TRUE(tag.path().has_value());
        const auto [top, bottom] = spanAt(*tag.path(), 300);
        EXPECT_NEAR(top, c.tipTop, 1e-6) << c.style;
        EXPECT_NEAR(bottom, c.tipBottom, 1e-6) << c.style;
        EXPECT_EQ(tag.path()->boundingRect(), QRectF(0, 0, 300, 40));
    }
}

TEST(UIStandardArrowLabel, StyleAloneKeepsTheOutline)
{
    corvana::test::qtApp();
    UIStandardArrowLabel tag(QRectF(0, 0, 300, 40));
    tag.grab();
    const QPainterPath drawn = *tag.path();
    tag.setStyle(1);
    tag.grab();
    EXPECT_EQ(*tag.path(), drawn);
    tag.setBgColor(Qt::red);
    EXPECT_FALSE(tag.path().has_value());
    tag.grab();
    EXPECT_NE(*tag.path(), drawn);
    EXPECT_EQ(tag.textLabel()->width(), 300);
}

TEST(UIStandardArrowLabel, UnknownStyleHasNoRightSide)
{
    const QPainterPath path = UIStandardArrowLabel::outline(270, QSizeF(300, 40), 4, 5);
    EXPECT_LE(path.boundingRect().right(), 266 + 1e-6);
}

TEST(UIStandardLabel, ThinLabelText)
{
    corvana::test::qtApp();
    UIStandardLabel label(QRectF(0, 0, 200, 40), 0.5f);
    EXPECT_EQ(label.font().pixelSize(), 17);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), Tolvane::colorFromHEXString("606972"));
}

} // namespace

} // namespace corvana
