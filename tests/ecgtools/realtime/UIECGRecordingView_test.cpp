#include "ecgtools/realtime/UIECGRecordingView.h"

#include "ecgtools/realtime/NSECGLinesView.h"
#include "ecgtools/realtime/UIECGBackgroundView.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace corvana {

namespace {

const QStringList kTwelve{"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"};

class RecordingView : public testing::Test
{
protected:
    QApplication& app = corvana::test::qtApp();
    UIECGRecordingView view;

    QRectF frameOf(int row) const { return view.row(row)->frameRect(); }
    QStringList leadsOf(int row) const { return view.row(row)->ecg_name_array(); }
};

TEST_F(RecordingView, NewViewDefaults)
{
    EXPECT_EQ(view.style(), 3);
    EXPECT_EQ(view.long_lead_name(), "II");
    EXPECT_EQ(view.ecg_name_array(), kTwelve);
    EXPECT_EQ(view.x_speed(), 25.0f);
    EXPECT_EQ(view.y_rate(), 10.0f);
    EXPECT_EQ(view.view_fresh(), 25.0f);
    EXPECT_EQ(view.ECG_rate(), 660.0f);
    EXPECT_EQ(view.pix_per_mm(), 5.0f);
    EXPECT_EQ(view.space_pix(), 2u);
    EXPECT_EQ(view.realTimeController().number_for_maximum_count(), 5000u);
    EXPECT_EQ(view.row(0)->space_pix(), 10u);  // 2 mm at 5 points per mm
    // Nothing is laid out before the first frame.
    for (int i = 0; i < UIECGRecordingView::kRowCount; ++i)
        EXPECT_EQ(view.row(i)->self_width(), 0.0f);
}

TEST_F(RecordingView, BatchMustMatchLeadNames)
{
    EXPECT_TRUE(view.add_realtime_ECG_in_thread(NSECGRealTimeController::Batch(12, std::vector<float>(80, 0))));
    EXPECT_FALSE(view.add_realtime_ECG_in_thread(NSECGRealTimeController::Batch(11, std::vector<float>(80, 0))));
    EXPECT_EQ(view.realTimeController().last_add_ecg_index(), 80u);
}

TEST_F(RecordingView, ThreeByFourLandscape)
{
    view.setSpace3x4PerRow(8);
    view.setFrame(QRectF(0, 0, 1000, 500));
    EXPECT_EQ(frameOf(0), QRectF(0, 0, 210.625, 400));
    EXPECT_EQ(frameOf(1), QRectF(250.625, 0, 223.125, 400));
    EXPECT_EQ(frameOf(2), QRectF(501.25, 0, 223.125, 400));
    EXPECT_EQ(frameOf(3), QRectF(751.875, 0, 223.125, 400));
    EXPECT_EQ(frameOf(4), QRectF(0, 300, 1000, 200));
    EXPECT_EQ(leadsOf(0), (QStringList{"I", "II", "III"}));
    EXPECT_EQ(leadsOf(3), (QStringList{"V4", "V5", "V6"}));
    EXPECT_EQ(leadsOf(4), QStringList{"II"});
    // columns above the long-lead row they overlap
    EXPECT_EQ(view.childAt(QPoint(600, 350)), view.row(2));

    view.setStandard_style(1);
    EXPECT_EQ(frameOf(0).width(), (1000.0 - 120) / 4);
    EXPECT_EQ(frameOf(3).width(), (1000.0 - 120) / 4);
}

TEST_F(RecordingView, SquareThreeByFourIsPortrait)
{
    view.setFrame(QRectF(0, 0, 600, 600));
    EXPECT_EQ(frameOf(0), QRectF(0, 0, 200, 500));
    EXPECT_EQ(frameOf(2), QRectF(400, 0, 200, 500));
    EXPECT_EQ(frameOf(3).width(), 0);
    EXPECT_EQ(frameOf(4), QRectF(0, 400, 600, 200));
    EXPECT_EQ(leadsOf(1), (QStringList{"II", "aVL", "V2", "V5"}));
}

struct LayoutCase
{
    const char* name;
    qint64 style;
    std::vector<QRectF> frames;
    std::vector<QStringList> leads;
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class Layouts : public RecordingView, public testing::WithParamInterface<LayoutCase>
{
};

TEST_P(Layouts, RowsAndLeads)
{
    const LayoutCase& c = GetParam();
    view.setSpace6x2PerRow(8);
    view.setFrame(QRectF(0, 0, 800, 400));
    view.setStyle(c.style);
    for (size_t i = 0; i < c.frames.size(); ++i) {
        EXPECT_EQ(frameOf(static_cast<int>(i)), c.frames[i]) << i;
        EXPECT_EQ(leadsOf(static_cast<int>(i)), c.leads[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Styles, Layouts,
    testing::Values(
        LayoutCase{"TwelveByOne", 1, {QRectF(0, 0, 800, 400), QRectF()}, {kTwelve, {}}},
        LayoutCase{"Limb", 5, {QRectF(0, 0, 800, 400), QRectF()}, {kTwelve.mid(0, 6), {}}},
        LayoutCase{"SixByTwo",
                   2,
                   {QRectF(0, 0, 380, 350), QRectF(420, 0, 380, 350), QRectF(0, 300, 800, 100), QRectF()},
                   {kTwelve.mid(0, 6), kTwelve.mid(6, 6), {"II"}, {}}}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(RecordingView, LongLeadShowsInNextSplitLayout)
{
    view.setFrame(QRectF(0, 0, 800, 400));
    view.setStyle(1);
    view.setLong_lead_name("V5");
    EXPECT_EQ(leadsOf(2), QStringList{});
    view.setStyle(2);
    EXPECT_EQ(leadsOf(2), QStringList{"V5"});
    view.setLong_lead_name("aVF");
    EXPECT_EQ(leadsOf(2), QStringList{"aVF"});
}

TEST_F(RecordingView, ColumnGapWaitsForNextLayout)
{
    view.setFrame(QRectF(0, 0, 800, 400));
    view.setStyle(2);
    view.setSpace6x2PerRow(8);
    EXPECT_EQ(frameOf(1).x(), 400);
    view.setStyle(2);
    EXPECT_EQ(frameOf(1).x(), 420);
}

TEST_F(RecordingView, EmptyFrameKeepsRows)
{
    view.setFrame(QRectF(0, 0, 800, 400));
    view.setFrame(QRectF(0, 0, 0, 400));
    EXPECT_EQ(frameOf(4), QRectF(0, 240, 800, 160));
}

struct Taps : NSECGRealTimeViewDelegate
{
    void clickedLead(const QString& name) override { names << name; }
    QStringList names;
};

const QPointingDevice* testMouse()
{
    // Kept to the end: Qt's own default device would outlive the test program's application.
    static const auto* mouse = new QPointingDevice("test mouse", 1, QInputDevice::DeviceType::Mouse,
                                                   QPointingDevice::PointerType::Generic,
                                                   QInputDevice::Capability::Position, 1, 3);
    return mouse;
}

// A tap goes to the topmost row under the point, as a click in a window would.
void tapView(UIECGRecordingView& view, QPoint at)
{
    QWidget* target = view.childAt(at);
    ASSERT_NE(target, nullptr);
    const QPointF local = target->mapFrom(&view, QPointF(at));
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, local, view.mapToGlobal(QPointF(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier, testMouse());
        QApplication::sendEvent(target, &e);
    }
}

TEST_F(RecordingView, TapsReachDelegateFromTopmostRow)
{
    Taps taps;
    view.setDelegate(&taps);
    view.setFrame(QRectF(0, 0, 800, 400));
    view.setStyle(2);
    view.setLong_lead_name("V5");
    tapView(view, QPoint(200, 390));  // long-lead row only
    tapView(view, QPoint(200, 320));  // column 0 covers it here: its last band
    tapView(view, QPoint(600, 10));
    EXPECT_EQ(taps.names, (QStringList{"V5", "aVF", "V1"}));
}

} // namespace

} // namespace corvana
