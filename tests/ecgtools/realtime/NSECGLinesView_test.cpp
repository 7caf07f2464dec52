#include "ecgtools/realtime/NSECGLinesView.h"

#include "ecgtools/realtime/NSECGRealTimeController.h"
#include "ecgtools/realtime/NSECGRealTimeViewDelegate.h"
#include "ecgtools/realtime/NSPieceView.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

const QStringList kTwelve{"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"};

class SweepRow : public testing::Test
{
protected:
    void SetUp() override
    {
        store.setEcg_name_array(kTwelve);
        store.setNumber_for_maximum_count(5000);
        row.setEcg_controller(&store);
    }
    // Lays the row out as the real-time view does: leads after the frame.
    void place(const QRectF& frame, const QStringList& leads, qint64 style)
    {
        row.setStyle(style);
        row.setFrame(frame);
        row.setEcg_name_array(leads);
    }
    // A segment's own frame in the row widget's coordinates.
    QRect childFrameOf(const NSPieceView& piece) const { return row.childFrame(piece.frame()).toAlignedRect(); }
    void fill(float microVolts, size_t count)
    {
        store.add_realtime_ECG_in_thread(NSECGRealTimeController::Batch(12, std::vector<float>(count, microVolts)));
    }

    QApplication& app = corvana::test::qtApp();
    NSECGRealTimeController store;
    NSECGLinesView row;
};

struct GeometryCase
{
    const char* name;
    QRectF frame;
    QStringList leads;
    qint64 style;
    float xSpeed;
    uint64_t segments;
    qreal firstX;
    float pieceWidth;
    friend void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }
};

class RowGeometry : public SweepRow, public testing::WithParamInterface<GeometryCase>
{
};

TEST_P(RowGeometry, SegmentsOneStepWide)
{
    const GeometryCase& c = GetParam();
    row.setX_speed(c.xSpeed);
    place(c.frame, c.leads, c.style);
    EXPECT_EQ(row.number_for_pieceviews(), c.segments);
    EXPECT_FLOAT_EQ(row.piece_width(), c.pieceWidth);
    EXPECT_FLOAT_EQ(row.x_seek_per_point(), c.pieceWidth * 25 / 660);
    ASSERT_FALSE(row.views_array().empty());
    EXPECT_DOUBLE_EQ(row.views_array().front()->frame().x(), c.firstX);
    EXPECT_DOUBLE_EQ(row.views_array().back()->frame().right(),
                     c.firstX + static_cast<double>(c.segments) * c.pieceWidth);
    EXPECT_EQ(row.current_pieceview_index(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RowGeometry,
    testing::Values(
        // pulses: segments start right of the 5 mm strip
        GeometryCase{"Row12x1", QRectF(0, 0, 600, 700), kTwelve, 1, 25, 115, 25, 5},
        GeometryCase{"Column3x4AtEdge", QRectF(0, 0, 250, 400), {"I", "II", "III"}, 3, 25, 50, 0, 5},
        GeometryCase{"Column3x4Inside", QRectF(250, 0, 250, 400), {"aVR", "aVL", "aVF"}, 3, 25, 47, 12.5, 5},
        GeometryCase{"LongLead3x4", QRectF(0, 300, 600, 200), {"II"}, 3, 25, 115, 25, 5},
        // double speed: twice as wide steps, about half as many
        GeometryCase{"Row12x1At50", QRectF(0, 0, 600, 700), kTwelve, 1, 50, 57, 25, 10}),
    [](const testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

TEST_F(SweepRow, GapIsWholeSegments)
{
    place(QRectF(0, 0, 600, 700), kTwelve, 1);
    EXPECT_EQ(row.erase_before_index(), 6u);  // default gap 30 points
    row.setSpace_pix(40);
    EXPECT_EQ(row.erase_before_index(), 8u);
    row.setX_speed(50);
    EXPECT_EQ(row.erase_before_index(), 4u);
}

TEST_F(SweepRow, SegmentReadsStepPlusOverlapAtGain)
{
    place(QRectF(0, 0, 600, 200), {"II"}, 1);
    fill(1000, 80);
    auto& piece = *row.views_array()[10];
    piece.setData_index(0);
    const auto points = row.getValueFrom(piece);
    ASSERT_TRUE(points);
    ASSERT_EQ(points->size(), 1u);
    ASSERT_EQ((*points)[0].size(), 46u);
    // baseline 100; +1000 µV at 10 mm/mV and 5 points per mm is 50 points up
    EXPECT_FLOAT_EQ((*points)[0][0], 50);
    EXPECT_EQ(piece.ecg_lead_status(), std::vector<bool>{true});
}

TEST_F(SweepRow, SegmentAtGapEndKeepsWhatItHas)
{
    place(QRectF(0, 0, 600, 200), {"II"}, 1);
    fill(0, 80);
    EXPECT_FALSE(row.getValueFrom(*row.views_array()[6]));
    EXPECT_TRUE(row.getValueFrom(*row.views_array()[7]));
}

struct RecordingDelegate : NSECGRealTimeViewDelegate
{
    void clickedLead(const QString& name) override { taps << name; }
    QStringList taps;
};

// A mouse of the test's own: Qt's default device would be torn down after the test
// program's application at exit.
const QPointingDevice* testMouse()
{
    static const auto* mouse = new QPointingDevice("test mouse", 1, QInputDevice::DeviceType::Mouse,
                                                   QPointingDevice::PointerType::Generic,
                                                   QInputDevice::Capability::Position, 1, 3);
    return mouse;
}

void tap(QWidget& widget, QPointF at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier, testMouse());
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier, testMouse());
    QApplication::sendEvent(&widget, &press);
    QApplication::sendEvent(&widget, &release);
}

TEST_F(SweepRow, BaselinesAndTapBands)
{
    const QStringList six{"I", "II", "III", "aVR", "aVL", "aVF"};
    place(QRectF(0, 0, 600, 700), six, 5);
    for (int k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ(row.middleFor(six[k]), 100.0f * static_cast<float>(k + 1));
    RecordingDelegate delegate;
    row.setDelegate(&delegate);
    tap(row, QPointF(300, 349));  // band 116.67: third lead, though nearer aVR's baseline
    tap(row, QPointF(300, 699));
    tap(row, QPointF(300, 1));
    EXPECT_EQ(delegate.taps, (QStringList{"III", "aVF", "I"}));
}

TEST_F(SweepRow, StepBlanksSegmentGapAhead)
{
    row.setSpace_pix(40);
    place(QRectF(0, 0, 525, 700), kTwelve, 1);
    ASSERT_EQ(row.number_for_pieceviews(), 100u);
    ASSERT_EQ(row.erase_before_index(), 8u);
    for (uint64_t step = 0; step < 95; ++step)
        row.fresh_in_threadWithIndex(step * 26);
    const auto& pieces = row.views_array();
    EXPECT_EQ(row.current_pieceview_index(), 95u);
    EXPECT_FALSE(pieces[3]->isClean());
    EXPECT_EQ(pieces[94]->data_index(), 94u * 26);
    row.fresh_in_threadWithIndex(95 * 26);
    EXPECT_TRUE(pieces[3]->isClean());
    EXPECT_FALSE(pieces[95]->isClean());
    for (int step = 0; step < 4; ++step)
        row.fresh_in_threadWithIndex(0);
    EXPECT_EQ(row.current_pieceview_index(), 0u);  // the front wraps to the left edge
}

TEST_F(SweepRow, CancelledRefreshKeepsOldPaths)
{
    place(QRectF(0, 0, 35, 200), {"II"}, 1);  // two segments
    ASSERT_EQ(row.number_for_pieceviews(), 2u);
    fill(1000, 200);
    const auto piece = row.views_array()[0];
    auto drawSegmentZero = [&](bool cancel) {
        row.fresh_in_threadWithIndex(0);
        row.fresh_in_threadWithIndex(0);  // front back on segment 0
        if (cancel)
            row.cancelAllRefresh();
        QCoreApplication::processEvents();
        row.grab();
        return piece->path(0).boundingRect();
    };
    row.fresh_in_threadWithIndex(0);
    QCoreApplication::processEvents();
    row.grab();
    ASSERT_EQ(piece->builtLeadCount(), 1u);
    const QRectF up = piece->path(0).boundingRect();
    EXPECT_FLOAT_EQ(up.top(), 50);
    // The path overhangs both edges by the overlap; its front dot sits where it crosses the right edge.
    EXPECT_LT(up.left(), -1.8);
    EXPECT_GT(up.right(), 5 + 1.5);
    EXPECT_GE(piece->frontPosition(0).x(), 5);
    EXPECT_LT(piece->frontPosition(0).x(), 5 + 0.2);
    EXPECT_FLOAT_EQ(piece->frontPosition(0).y(), 50);

    store.empty_all_ECG();
    fill(-1000, 200);
    EXPECT_EQ(drawSegmentZero(true), up);
    EXPECT_FLOAT_EQ(drawSegmentZero(false).top(), 150);
}

// A lead marked not connected is stroked in the lost colour; the others keep the trace colour.
TEST_F(SweepRow, LostLeadDrawsInLostColour)
{
    row.setLine_color(Qt::green);
    row.setLost_line_color(Qt::red);
    place(QRectF(0, 0, 200, 300), {"I", "II"}, 1);
    std::vector<bool> status(12, true);
    status[1] = false;
    store.setEcg_lead_status(status);
    fill(0, 400);
    for (int step = 0; step < 20; ++step)
        row.fresh_in_threadWithIndex(static_cast<uint64_t>(step) * 10);
    // Let the front dots (40 ms) shrink away so only the traces remain.
    QElapsedTimer clock;
    clock.start();
    corvana::test::waitUntil([&] { return clock.elapsed() > 100; });
    const QImage image = row.grab().toImage();
    auto pixels = [&](int y, auto pred) {
        int n = 0;
        for (int x = 40; x < 100; ++x)
            n += pred(QColor(image.pixel(x, y))) ? 1 : 0;
        return n;
    };
    const auto red = [](QColor c) { return c.red() > 150 && c.green() < 100; };
    const auto green = [](QColor c) { return c.green() > 150 && c.red() < 100; };
    EXPECT_GT(pixels(100, green), 50);  // lead I at 300 / 3
    EXPECT_EQ(pixels(100, red), 0);
    EXPECT_GT(pixels(200, red), 50);  // lead II at 2 x 300 / 3
}

// When the sweep wraps, the front and the segments blanked ahead of it lie at opposite ends of
// the row and are exposed together; only the exposed segments are painted, not all between.
TEST_F(SweepRow, WrapPaintsOnlyTheExposedEnds)
{
    place(QRectF(0, 0, 525, 200), {"II"}, 1);
    ASSERT_EQ(row.number_for_pieceviews(), 100u);
    fill(0, 4000);
    for (uint64_t step = 0; step < 100; ++step)
        row.fresh_in_threadWithIndex(step * 26);
    QCoreApplication::processEvents();  // segments 8 to 99 now wait to fetch their points
    const auto& pieces = row.views_array();
    const QRegion ends = QRegion(childFrameOf(*pieces[8])) + QRegion(childFrameOf(*pieces[99]));
    QImage image(row.size(), QImage::Format_ARGB32_Premultiplied);
    row.render(&image, QPoint(), ends);
    EXPECT_EQ(pieces[8]->builtLeadCount(), 1u);
    EXPECT_EQ(pieces[99]->builtLeadCount(), 1u);
    EXPECT_EQ(pieces[50]->builtLeadCount(), 0u);
}

// The fades and the front dot repaint the segments near the front every animation frame: a
// segment painted again soon paints a copy of its strokes, which must look like the strokes
// (also at fractional positions), and gives the copy back once nothing repaints it.
TEST_F(SweepRow, RepaintedSegmentPaintsItsDrawnCopy)
{
    row.setPix_per_mm(4.11f);
    place(QRectF(0.3, 0.6, 400, 200), {"II", "V5"}, 1);
    NSECGRealTimeController::Batch wave(12, std::vector<float>(1000));
    for (auto& lead : wave)
        for (size_t i = 0; i < lead.size(); ++i)
            lead[i] = static_cast<float>(800 * std::sin(static_cast<double>(i) / 9));
    ASSERT_TRUE(store.add_realtime_ECG_in_thread(wave));
    for (uint64_t step = 0; step < 20; ++step)
        row.fresh_in_threadWithIndex(step * 26);
    // Let the front dots (40 ms) shrink away so only the traces remain.
    QElapsedTimer clock;
    clock.start();
    corvana::test::waitUntil([&] { return clock.elapsed() > 100; });
    const auto& piece = *row.views_array()[10];
    const QRegion area(childFrameOf(piece).adjusted(-10, 0, 10, 0));
    auto paintArea = [&] {
        QImage image(row.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        row.render(&image, QPoint(), area);
        return image;
    };
    const QImage stroked = paintArea();
    EXPECT_FALSE(piece.hasStrokes());
    const QImage copied = paintArea();
    EXPECT_TRUE(piece.hasStrokes());

    int differing = 0;
    int inked = 0;
    for (int y = 0; y < stroked.height(); ++y) {
        for (int x = 0; x < stroked.width(); ++x) {
            const QColor a = stroked.pixelColor(x, y);
            const QColor b = copied.pixelColor(x, y);
            inked += a.alpha() > 0;
            differing += std::abs(a.alpha() - b.alpha()) > 8 || std::abs(a.green() - b.green()) > 8;
        }
    }
    EXPECT_GT(inked, 100);
    EXPECT_EQ(differing, 0);

    row.views_array()[10]->dropStrokesIfIdle(NSPieceView::Clock::now() + std::chrono::seconds(1));
    EXPECT_FALSE(piece.hasStrokes());
}

// The drawing thread steps while the main thread rebuilds the rows; each step must see a
// whole segment list, never one being replaced.
TEST_F(SweepRow, StepDuringRebuildSeesWholeList)
{
    place(QRectF(0, 0, 600, 700), kTwelve, 1);
    std::atomic<bool> done{false};
    std::atomic<uint64_t> steps{0};
    std::thread stepper([&] {
        while (!done) {
            row.fresh_in_threadWithIndex(0);
            ++steps;
        }
    });
    for (int i = 0; i < 1000; ++i) {
        row.setFrame(QRectF(0, 0, i % 2 ? 600 : 300, 700));
        QCoreApplication::processEvents();
    }
    done = true;
    stepper.join();
    EXPECT_GT(steps.load(), 0u);
    EXPECT_LT(row.current_pieceview_index(), row.number_for_pieceviews());
}

} // namespace
