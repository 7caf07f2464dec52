#include "ecgtools/review/UIECGReView.h"

#include "ecgtools/realtime/UIECGBackgroundView.h"
#include "ecgtools/review/UIECGReViewDataSource.h"
#include "ecgtools/review/UIECGReview3x4Controler.h"
#include "ecgtools/review/UIECGReview6x2Controler.h"
#include "ecgtools/review/UIECGReviewLocationView.h"
#include "ecgtools/review/zkECGPath.h"
#include "ecgtools/util/EcgRecord.h"
#include "tests/ecgtools/review/PathPieces.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QPainter>

#include <cmath>
#include <memory>

namespace corvana {

using corvana::EcgBatch;
using corvana::test::pathPieces;
using corvana::test::qtApp;
using corvana::test::waitUntil;

namespace {

constexpr float kPix = 6.2f;

// Every lead a 1 Hz sine of 1 mV at 500 samples/s.
EcgBatch sineBatch(std::size_t samples)
{
    EcgBatch batch;
    for (auto& lead : batch)
        for (std::size_t i = 0; i < samples; ++i)
            lead.push_back(static_cast<int16_t>(1000 * std::sin(2 * M_PI * static_cast<double>(i) / 500)));
    return batch;
}

std::unique_ptr<UIECGReView> makeView(int width, int height, int64_t style = UIECGReView::k3x4)
{
    qtApp();
    auto view = std::make_unique<UIECGReView>(QRect(0, 0, width, height));
    view->setPix_per_mm(kPix);
    view->setX_speed(25);
    view->setY_rate(10);
    view->setECG_rate(500);
    view->setStyle(style);
    return view;
}

struct RowCase
{
    int64_t style;
    float lineSpace;
};

class ReviewRows : public testing::TestWithParam<RowCase>
{
};

TEST_P(ReviewRows, RowPitchOfASixHundredPointView)
{
    EXPECT_NEAR(UIECGReView::lineSpaceFor(GetParam().style, 600, 12), GetParam().lineSpace, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Styles, ReviewRows,
                         testing::Values(RowCase{UIECGReView::k12x1, 48.66f}, RowCase{UIECGReView::k6x2, 81.86f},
                                         RowCase{UIECGReView::k3x4, 138.57f}, RowCase{UIECGReView::kLimb, 85.71f},
                                         RowCase{UIECGReView::kCustom, 46.15f}),
                         [](const auto& info) { return "Style" + std::to_string(info.param.style); });

TEST(UIECGReView, SharedIsTheViewCreatedLast)
{
    auto first = makeView(400, 300);
    EXPECT_EQ(UIECGReView::shared(), first.get());
    auto second = makeView(400, 300);
    EXPECT_EQ(UIECGReView::shared(), second.get());
    second.reset();
    EXPECT_EQ(UIECGReView::shared(), nullptr);
}

TEST(UIECGReView, DrawsNothingWithoutCalibrationOrBatch)
{
    qtApp();
    UIECGReView view(QRect(0, 0, 600, 400));
    view.setEcgsArray(sineBatch(1000));
    view.drawECG();
    EXPECT_TRUE(view.tracePath().isEmpty());   // no speed, gain, resolution or rate yet

    auto calibrated = makeView(600, 400);
    calibrated->drawECG();
    EXPECT_TRUE(calibrated->tracePath().isEmpty());   // no batch yet
    EXPECT_TRUE(calibrated->leadNameImage().isNull());
}

// 2,000 samples in 3x4 with the window in the middle: the short leads start at
// 2000 × 0.75 × 0.5 = 750, and the view draws what the path builder gives for it.
TEST(UIECGReView, SimultaneousWindowStartsInTheMiddle)
{
    EXPECT_EQ(UIECGReView::ecgFromIndexFor(UIECGReView::k3x4, 2000, 0.5f), 750);
    EXPECT_EQ(UIECGReView::ecgFromIndexFor(UIECGReView::k6x2, 2000, 0.5f), 500);

    auto view = makeView(1000, 600);
    const EcgBatch batch = sineBatch(2000);
    view->setEcgsArray(batch);
    ASSERT_TRUE(waitUntil([&] { return !view->tracePath().isEmpty(); }));
    const float lineSpace = 600 / 4.33f;
    const float ppp = kPix * 25 / 500;
    const auto expected = zkECGPath::build3x4Path(batch, view->longLead(), 750, 2.5f * kPix, ppp, 0, 10, lineSpace, kPix);
    EXPECT_EQ(view->tracePath(), *expected);
    EXPECT_FALSE(view->leadNameImage().isNull());
}

TEST(UIECGReView, NewBatchPutsTheWindowBackInTheMiddle)
{
    auto view = makeView(1000, 600);
    view->setEcgsArray(sineBatch(2000));
    view->locationView()->dragBy(-1000);
    EXPECT_FLOAT_EQ(view->shortLeadPrecent(), 0);
    view->setEcgsArray(sineBatch(2000));
    EXPECT_FLOAT_EQ(view->shortLeadPrecent(), 0.5f);
}

struct BarCase
{
    int64_t style;
    bool continuous;
    bool shown;
};

class LocationBar : public testing::TestWithParam<BarCase>
{
};

TEST_P(LocationBar, ShownOnlyOverASimultaneousRhythmStrip)
{
    auto view = makeView(1000, 600, GetParam().style);
    view->setIsContinunceMode(GetParam().continuous);
    view->setEcgsArray(sineBatch(2000));
    EXPECT_EQ(!view->locationView()->isHidden(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Styles, LocationBar,
                         testing::Values(BarCase{UIECGReView::k3x4, false, true}, BarCase{UIECGReView::k6x2, false, true},
                                         BarCase{UIECGReView::k3x4, true, false}, BarCase{UIECGReView::k6x2, true, false},
                                         BarCase{UIECGReView::k12x1, false, false}, BarCase{UIECGReView::kCustom, false, false},
                                         BarCase{UIECGReView::kLimb, false, false}),
                         [](const auto& info) {
                             return "Style" + std::to_string(info.param.style) + (info.param.continuous ? "Continuous" : "");
                         });

// W 1000, H 600, 6.2 pt/mm: the 3x4 bar is (1000 − 46.5) / 4 = 238.375 wide, centred on
// the rhythm baseline 3.66 rows down, 10 mm above and below it.
TEST(UIECGReView, BarCoversTheShortLeadSpanOfTheRhythmStrip)
{
    auto view = makeView(1000, 600);
    view->setEcgsArray(sineBatch(2000));
    const QRect bar = view->locationView()->geometry();
    const double width = (1000 - 7.5 * kPix) * 0.25;
    EXPECT_NEAR(bar.width(), width, 1);
    EXPECT_NEAR(bar.x(), (1000 - 7.5 * kPix - width) * 0.5 + 7.5 * kPix, 1);
    EXPECT_NEAR(bar.y() + bar.height() / 2.0, 600 / 4.33 * 3.66, 1);
    EXPECT_NEAR(bar.height(), 20 * kPix, 1);
}

TEST(UIECGReView, DraggingTheBarStopsAtBothEnds)
{
    auto view = makeView(1000, 600);
    view->setEcgsArray(sineBatch(2000));
    UIECGReviewLocationView* bar = view->locationView();
    bar->dragBy(-5000);
    EXPECT_EQ(bar->x(), static_cast<int>(7.5f * kPix));
    EXPECT_FLOAT_EQ(view->shortLeadPrecent(), 0);
    bar->dragBy(5000);
    EXPECT_EQ(bar->geometry().right() + 1, 1000);
    EXPECT_FLOAT_EQ(view->shortLeadPrecent(), 1);
    // The window then shows the last quarter's worth of samples.
    EXPECT_EQ(UIECGReView::ecgFromIndexFor(UIECGReView::k3x4, 2000, view->shortLeadPrecent()), 1500);
}

struct TrackCase
{
    int barWidth;
    float minX;
};

class BarWithoutRoom : public testing::TestWithParam<TrackCase>
{
};

// A bar that fills (or overfills) the track between minX and the parent's edge has no
// room to move: it reports the start instead of dividing by zero.
TEST_P(BarWithoutRoom, ReportsAFinitePosition)
{
    qtApp();
    QWidget parent;
    parent.resize(100, 50);
    UIECGReviewLocationView bar(QRect(40, 0, GetParam().barWidth, 20), &parent);
    bar.setMinX(GetParam().minX);
    float reported = -1;
    bar.setHandler([&](float position) { reported = position; });
    bar.dragBy(10);
    EXPECT_TRUE(std::isfinite(reported));
    EXPECT_FLOAT_EQ(reported, 0);
}

INSTANTIATE_TEST_SUITE_P(Tracks, BarWithoutRoom,
                         testing::Values(TrackCase{60, 40}, TrackCase{80, 40}, TrackCase{100, 0}, TrackCase{120, 0}),
                         [](const auto& info) { return "Bar" + std::to_string(info.param.barWidth); });

struct PickerCase
{
    int lead;
    QRectF frame;
};

class PickerButtons : public testing::TestWithParam<PickerCase>
{
};

// 3x4 picker 1000 × 600 at 6.2 pt/mm: columns 238.375 wide from 46.5, rows 138.568
// high, each button centred on its lead's baseline.
TEST_P(PickerButtons, ButtonsSitOnTheirLeads)
{
    qtApp();
    UIECGReview3x4Controler picker(QRect(0, 0, 1000, 600));
    const QRectF frame = picker.buttonFrame(GetParam().lead);
    EXPECT_NEAR(frame.x(), GetParam().frame.x(), 0.01);
    EXPECT_NEAR(frame.y(), GetParam().frame.y(), 0.01);
    EXPECT_NEAR(frame.width(), GetParam().frame.width(), 0.01);
    EXPECT_NEAR(frame.height(), GetParam().frame.height(), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Leads, PickerButtons,
                         testing::Values(PickerCase{0, QRectF(46.5, 22.171, 238.375, 138.568)},
                                         PickerCase{5, QRectF(284.875, 299.307, 238.375, 138.568)},
                                         PickerCase{10, QRectF(761.625, 160.739, 238.375, 138.568)}),
                         [](const auto& info) { return "Lead" + std::to_string(info.param.lead); });

TEST(UIECGReView, SixByTwoPickerHasTwoColumnsOfSix)
{
    qtApp();
    UIECGReview6x2Controler picker(QRect(0, 0, 1000, 733));
    picker.setPixPermm(10);
    const QRectF v6 = picker.buttonFrame(11);
    EXPECT_NEAR(v6.x(), 75 + 462.5, 0.01);
    EXPECT_NEAR(v6.width(), 462.5, 0.01);
    EXPECT_NEAR(v6.y(), 5.66 * 100 - 50, 0.01);
    EXPECT_EQ(picker.findChildren<QAbstractButton*>().size(), 12);
}

QAbstractButton* buttonAt(QWidget& picker, const QPointF& point)
{
    return qobject_cast<QAbstractButton*>(picker.childAt(point.toPoint()));
}

TEST(UIECGReView, TapOnV5MakesItTheLongLead)
{
    auto view = makeView(1000, 600);
    const EcgBatch batch = sineBatch(2000);
    view->setEcgsArray(batch);
    ASSERT_TRUE(waitUntil([&] { return !view->leadNameImage().isNull(); }));
    int64_t reported = -1;
    view->setLongLeadChangedHandler([&](int64_t lead) { reported = lead; });

    QAbstractButton* v5 = buttonAt(*view->control3x4(), view->control3x4()->buttonFrame(10).center());
    ASSERT_NE(v5, nullptr);
    v5->click();
    EXPECT_EQ(reported, 10);
    EXPECT_EQ(view->longLead(), 10);
    ASSERT_TRUE(waitUntil([&] { return !view->leadNameImage().isNull(); }));

    // The names are drawn again, with V5 on the rhythm row.
    QImage expected(view->leadNameImage().size(), QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(view->leadNameImage().devicePixelRatio());
    expected.fill(Qt::transparent);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const float width = std::max((1000 - 7.5f * kPix) * 0.25f, 2000 * kPix * 25 / 500 * 0.25f);
        zkECGPath::draw3x4LeadName(painter, view->leadNameFontDictionary(), 10, 2.5f * kPix, width, 0, 600 / 4.33f, kPix);
    }
    EXPECT_EQ(view->leadNameImage(), expected);
}

TEST(UIECGReView, PickersTakeTapsOnlyInTheirStyle)
{
    auto view = makeView(1000, 600, UIECGReView::k6x2);
    EXPECT_FALSE(view->control6x2()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(view->control3x4()->testAttribute(Qt::WA_TransparentForMouseEvents));
    view->setStyle(UIECGReView::k12x1);
    EXPECT_TRUE(view->control6x2()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(view->control3x4()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

class ChestLeads : public UIECGReViewDataSource
{
public:
    std::vector<bool> customizedLeads() override
    {
        return {false, false, false, false, false, false, true, true, true, true, true, true};
    }
};

TEST(UIECGReView, CustomStyleNeedsADataSource)
{
    auto view = makeView(1000, 600, UIECGReView::kCustom);
    view->setEcgsArray(sineBatch(500));
    view->drawECG();
    EXPECT_TRUE(view->tracePath().isEmpty());

    ChestLeads chest;
    view->setDataSource(&chest);
    view->drawECG();
    const auto pieces = pathPieces(view->tracePath());
    EXPECT_EQ(std::count_if(pieces.begin(), pieces.end(), [](const auto& p) { return p.size() == 500; }), 6);
    view->setDataSource(nullptr);
}

TEST(UIECGReView, ContinuousFlagAloneLeavesTheTraces)
{
    auto view = makeView(1000, 600);
    view->setEcgsArray(sineBatch(2000));
    ASSERT_TRUE(waitUntil([&] { return !view->tracePath().isEmpty(); }));
    const QPainterPath before = view->tracePath();
    view->setIsContinunceMode(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->tracePath(), before);
    view->drawECG();
    EXPECT_NE(view->tracePath(), before);
}

} // namespace

} // namespace corvana
