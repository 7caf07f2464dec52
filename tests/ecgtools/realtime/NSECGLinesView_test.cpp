#include "ecgtools/realtime/NSECGLinesView.h"

#include "ecgtools/realtime/NSECGRealTimeController.h"
#include "ecgtools/realtime/NSECGRealTimeViewDelegate.h"
#include "ecgtools/realtime/NSPieceView.h"
#include "tests/ecgtools/realtime/PixelCount.h"
#include "tests/ecgtools/realtime/SteppedSweepClock.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace corvana {
namespace {

using namespace std::chrono_literals;

const QStringList kTwelve{"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"};

bool isGreen(QRgb p) { return qGreen(p) > 150 && qRed(p) < 100; }
bool isRed(QRgb p) { return qRed(p) > 150 && qGreen(p) < 100; }
bool isDot(QRgb p) { return qBlue(p) > 150 && qGreen(p) > 150 && qRed(p) < 100; }
bool isInked(QRgb p) { return qAlpha(p) > 0; }

// Pixels whose alpha or green differ by more than a rounding step.
int differing(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            n += std::abs(p.alpha() - q.alpha()) > 8 || std::abs(p.green() - q.green()) > 8;
        }
    }
    return n;
}

class SweepRow : public testing::Test
{
protected:
    void SetUp() override
    {
        store.setEcg_name_array(kTwelve);
        store.setNumber_for_maximum_count(5000);
        row.setEcg_controller(&store);
        row.setClock(clock);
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
    // Steps as the drawing thread does, 26 samples apart, each drawn before the next comes.
    void steps(uint64_t first, uint64_t count)
    {
        for (uint64_t step = first; step < first + count; ++step) {
            row.fresh_in_threadWithIndex(step * 26);
            QCoreApplication::processEvents();
        }
    }
    // The row alone, no window background, painted onto a transparent picture of the given
    // pixel ratio; the area, when given, at its own place.
    QImage render(qreal ratio = 1, const QRegion& area = {})
    {
        QImage image((QSizeF(row.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        row.render(&image, area.boundingRect().topLeft(), area, QWidget::DrawChildren);
        return image;
    }

    QApplication& app = test::qtApp();
    std::shared_ptr<test::SteppedSweepClock> clock = std::make_shared<test::SteppedSweepClock>();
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
    steps(0, 20);
    clock->advance(100ms);  // the front dots (40 ms) are gone; only the traces remain
    const QImage image = row.grab().toImage();
    EXPECT_GT(test::countPixels(image, QRect(40, 100, 60, 1), isGreen), 50);  // lead I at 300 / 3
    EXPECT_EQ(test::countPixels(image, QRect(40, 100, 60, 1), isRed), 0);
    EXPECT_GT(test::countPixels(image, QRect(40, 200, 60, 1), isRed), 50);  // lead II at 2 x 300 / 3
}

// When the sweep wraps, the front and the segments blanked ahead of it lie at opposite ends of
// the row and are exposed together: each end shows exactly what a whole repaint shows there,
// the front's fresh trace at the left, the old sweep at the right. The gap stays blank up to
// where the old sweep's first segment begins, its overlap into the gap.
TEST_F(SweepRow, WrapRepaintsBothEnds)
{
    place(QRectF(0, 0, 525, 200), {"II"}, 1);
    ASSERT_EQ(row.number_for_pieceviews(), 100u);
    ASSERT_EQ(row.erase_before_index(), 6u);
    fill(0, 4000);
    steps(0, 110);
    clock->advance(1s);  // fades and front dots are over
    const auto& pieces = row.views_array();
    const QRect front = childFrameOf(*pieces[8]);
    const QRect oldSweep = childFrameOf(*pieces[99]);
    const QImage whole = render();
    const QImage ends = render(1, QRegion(front) + QRegion(oldSweep));
    EXPECT_EQ(differing(ends.copy(front), whole.copy(front)), 0);
    EXPECT_EQ(differing(ends.copy(oldSweep), whole.copy(oldSweep)), 0);
    // The flat trace covers rows 99 and 100 around the baseline at 100.
    EXPECT_EQ(test::countPixels(whole, QRect(front.left(), 99, front.width(), 2), isGreen), front.width() * 2);
    EXPECT_GT(test::countPixels(whole, oldSweep, isGreen), 0);
    // Segments 10 to 15 are blank; segment 16 starts at 105, its path 10 samples (1.9) before.
    EXPECT_EQ(test::countPixels(whole, childFrameOf(*pieces[11]) | QRect(100, 0, 2, 200), isInked), 0);
    EXPECT_EQ(test::countPixels(whole, QRect(103, 99, 2, 2), isGreen), 4);
}

// The picture is kept from the steps, and made again from the segments' paths when it cannot
// be (another pixel ratio, a new colour): the two must agree, also at fractional positions and
// odd densities, at one and at two device pixels per point.
class RowPicture : public SweepRow, public testing::WithParamInterface<qreal>
{
};

TEST_P(RowPicture, StepsAndReplayAgree)
{
    const qreal ratio = GetParam();
    row.setPix_per_mm(4.11f);
    place(QRectF(0.3, 0.6, 400, 200), {"II", "V5"}, 1);
    NSECGRealTimeController::Batch wave(12, std::vector<float>(4000));
    for (auto& lead : wave)
        for (size_t i = 0; i < lead.size(); ++i)
            lead[i] = static_cast<float>(800 * std::sin(static_cast<double>(i) / 9));
    ASSERT_TRUE(store.add_realtime_ECG_in_thread(wave));
    render(ratio);  // the picture is made at this ratio; the steps draw into it
    steps(0, 120);  // past the right end, so the gap and the cut at its far end show
    clock->advance(1s);
    const QImage stepped = render(ratio);
    row.setLine_color(row.line_color());  // the picture is made again from the paths
    const QImage replayed = render(ratio);

    EXPECT_GT(test::countPixels(stepped, stepped.rect(), isInked), 1000);
    EXPECT_EQ(differing(stepped, replayed), 0);
    // A painter that scales gets the same device pixels as a device of that ratio.
    QImage scaled((QSizeF(row.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    scaled.fill(Qt::transparent);
    {
        QPainter painter(&scaled);
        painter.scale(ratio, ratio);
        row.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    scaled.setDevicePixelRatio(ratio);
    EXPECT_EQ(differing(stepped, scaled), 0);
}

INSTANTIATE_TEST_SUITE_P(Ratios, RowPicture, testing::Values(1.0, 2.0));

// At two device pixels per point the trace is drawn at that resolution, not enlarged.
TEST_F(SweepRow, HighDensityScreenGetsItsOwnPixels)
{
    place(QRectF(0, 0, 300, 200), {"II"}, 1);
    NSECGRealTimeController::Batch wave(12, std::vector<float>(2000));
    for (auto& lead : wave)
        for (size_t i = 0; i < lead.size(); ++i)
            lead[i] = static_cast<float>(800 * std::sin(static_cast<double>(i) / 9));
    ASSERT_TRUE(store.add_realtime_ECG_in_thread(wave));
    steps(0, 40);
    clock->advance(1s);
    const QImage sharp = render(2);
    const QImage enlarged = render(1).scaled(sharp.size());
    EXPECT_GT(differing(sharp, enlarged), 500);
}

// A blanked segment fades out over a quarter of a second, a shade darker at each sweep step
// (40 ms); the front dot shrinks to half its size over 40 ms and is gone.
TEST_F(SweepRow, BlankedSegmentFadesAndFrontDotShrinks)
{
    place(QRectF(0, 0, 100, 200), {"II"}, 1);  // 15 segments from x = 25, gap of 6
    ASSERT_EQ(row.number_for_pieceviews(), 15u);
    fill(0, 1000);
    steps(0, 15);
    const QRect dotArea = childFrameOf(*row.views_array()[14]).adjusted(0, 90, 10, -90);
    EXPECT_GT(test::countPixels(render(), dotArea, isDot), 10);
    clock->advance(20ms);
    const int halfway = test::countPixels(render(), dotArea, isDot);
    clock->advance(20ms);
    EXPECT_EQ(test::countPixels(render(), dotArea, isDot), 0);
    EXPECT_GT(halfway, 0);

    steps(15, 1);  // blanks segment 6, at 55 to 60; segment 7's overlap reaches back to 57.3
    const QRect blanked(childFrameOf(*row.views_array()[6]).left(), 95, 2, 11);
    auto strongest = [&] {
        const QImage image = render();
        int alpha = 0;
        for (int y = blanked.top(); y <= blanked.bottom(); ++y)
            for (int x = blanked.left(); x <= blanked.right(); ++x)
                alpha = std::max(alpha, qAlpha(image.pixel(x, y)));
        return alpha;
    };
    const int full = strongest();
    EXPECT_GT(full, 150);
    clock->advance(30ms);
    EXPECT_EQ(strongest(), full);
    clock->advance(95ms);  // three steps in: 1 - 120 / 250
    EXPECT_NEAR(strongest(), full * 0.52, 3);
    clock->advance(155ms);
    EXPECT_EQ(strongest(), 0);
}

// A new frame, gain, speed or lead list restarts the sweep on a blank row; a new colour
// repaints what is there.
struct ChangeCase
{
    const char* name;
    std::function<void(NSECGLinesView&)> change;
    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

class RowChange : public SweepRow, public testing::WithParamInterface<ChangeCase>
{
};

TEST_P(RowChange, BlanksTheRowAndStartsAtTheLeft)
{
    place(QRectF(0, 0, 300, 200), {"II"}, 1);
    fill(0, 2000);
    steps(0, 30);
    clock->advance(1s);
    ASSERT_GT(test::countPixels(render(), row.rect(), isGreen), 100);
    GetParam().change(row);
    EXPECT_EQ(test::countPixels(render(), row.rect(), isGreen), 0);
    EXPECT_EQ(row.current_pieceview_index(), 0u);
    steps(30, 5);
    const QImage image = render();
    EXPECT_GT(test::countPixels(image, childFrameOf(*row.views_array()[2]), isGreen), 0);
    EXPECT_EQ(test::countPixels(image, childFrameOf(*row.views_array()[10]), isGreen), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RowChange,
    testing::Values(ChangeCase{"Frame", [](NSECGLinesView& r) { r.setFrame(QRectF(0, 0, 320, 200)); }},
                    ChangeCase{"Gain", [](NSECGLinesView& r) { r.setY_rate(20); }},
                    ChangeCase{"Speed", [](NSECGLinesView& r) { r.setX_speed(50); }},
                    ChangeCase{"Leads", [](NSECGLinesView& r) { r.setEcg_name_array({"V2"}); }}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST_F(SweepRow, NewColourRepaintsTheTrace)
{
    place(QRectF(0, 0, 300, 200), {"II"}, 1);
    fill(0, 2000);
    steps(0, 30);
    clock->advance(1s);
    row.setLine_color(Qt::red);
    const QImage image = render();
    EXPECT_GT(test::countPixels(image, row.rect(), isRed), 100);
    EXPECT_EQ(test::countPixels(image, row.rect(), isGreen), 0);
}

// A row a layout has emptied keeps its segments and is still stepped; with no area it has no
// picture to draw into, and must not try.
TEST_F(SweepRow, EmptiedRowStepsQuietly)
{
    place(QRectF(0, 0, 300, 200), {"II"}, 1);
    fill(0, 2000);
    steps(0, 5);
    row.setFrame(QRectF());
    static QStringList warnings;
    warnings.clear();
    const auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg)
            warnings << text;
    });
    steps(5, 5);
    qInstallMessageHandler(previous);
    EXPECT_EQ(row.current_pieceview_index(), 10u);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
}

// The drawing thread steps while the main thread rebuilds the rows; each step must see a
// whole segment list, never one being replaced. The row alternates between 115 and 55 segments,
// so a front kept from the longer list would lie past the shorter one.
TEST_F(SweepRow, StepDuringRebuildSeesWholeList)
{
    constexpr uint64_t kRebuilds = 1000;
    // A loaded core runs the two threads by turns: each turn of the stepper steps amid one rebuild.
    constexpr uint64_t kRebuildsSteppedAmid = 10;
    place(QRectF(0, 0, 600, 700), kTwelve, 1);
    std::atomic<bool> done{false};
    std::atomic<uint64_t> rebuilds{0};
    std::atomic<uint64_t> steppedAmid{0};
    std::atomic<uint64_t> taken{0};
    uint64_t frontPast = 0;  // the stepper's own until the join
    uint64_t segmentsThen = 0;
    std::thread stepper([&] {
        uint64_t lastRebuild = rebuilds;
        while (!done) {
            row.fresh_in_threadWithIndex(0);
            ++taken;
            // The count first: between the two reads only a rebuild moves the front, back to 0.
            const uint64_t count = row.number_for_pieceviews();
            const uint64_t front = row.current_pieceview_index();
            if (front >= count && frontPast == 0) {
                segmentsThen = count;
                frontPast = front;
            }
            if (rebuilds != lastRebuild) {
                lastRebuild = rebuilds;
                ++steppedAmid;
            }
        }
    });
    // However late a busy machine first runs the drawing thread, the rebuilds go on until it has
    // stepped amid some of them.
    const QDeadlineTimer limit(test::kDefaultWaitMs);
    while ((rebuilds < kRebuilds || steppedAmid < kRebuildsSteppedAmid) && !limit.hasExpired()) {
        row.setFrame(QRectF(0, 0, rebuilds % 2 ? 600 : 300, 700));
        ++rebuilds;
        QCoreApplication::processEvents();
    }
    done = true;
    stepper.join();
    EXPECT_GE(steppedAmid, kRebuildsSteppedAmid)
        << "in " << test::kDefaultWaitMs / 1000 << " s the drawing thread was scheduled for only " << taken
        << " steps, amid " << steppedAmid << " of " << rebuilds << " rebuilds";
    EXPECT_EQ(frontPast, 0u) << "a step left the front at segment " << frontPast << " of a row of "
                             << segmentsThen;
    EXPECT_LT(row.current_pieceview_index(), row.number_for_pieceviews());
}

} // namespace
} // namespace corvana
