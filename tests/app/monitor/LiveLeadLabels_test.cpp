// The lead names of the live sweep in its 3x4 layout, on the real bottom panel of the live
// screen: every name keeps a box of clear paper that no trace enters, while a sweep runs its
// traces right through the height of the names, at the screen widths the program runs at.
#include "app/monitor/UIBottomView.h"

#include "ecgtools/realtime/NSECGLinesView.h"
#include "ecgtools/realtime/NSECGStandardView.h"
#include "ecgtools/realtime/UIECGRecordingView.h"

#include "tests/app/monitor/MonitorFixture.h"

#include <QDir>

#include <cmath>
#include <numbers>
#include <set>

namespace corvana {
namespace {

constexpr int kCanvasWidth = 5120;
constexpr int kRate = 500;
// Each lead sits 0.25 mV below its baseline with a 0.05 mV, 3 Hz ripple: its trace runs along
// the name printed under the baseline, the whole sweep long.
constexpr double kOffsetUv = -250;
constexpr double kRippleUv = 50;
constexpr double kRippleHz = 3;
constexpr int kSweepWaitMs = 90000;

struct NameBox
{
    QString lead;
    QRect box; // the whole pixels of the box, in the panel
};

// The pixels a box covers fully: an edge pixel it covers in part shows what lies beneath too.
QRect innerPixels(const QRectF& r)
{
    const int left = int(std::ceil(r.left()));
    const int top = int(std::ceil(r.top()));
    return {left, top, int(std::floor(r.right())) - left, int(std::floor(r.bottom())) - top};
}

std::vector<NameBox> nameBoxes(UIBottomView& panel)
{
    UIECGRecordingView* sweep = panel.recordingECGView();
    const QRect paper(sweep->mapTo(&panel, QPoint()), sweep->size());
    std::vector<NameBox> boxes;
    for (int i = 0; i < UIECGRecordingView::kRowCount; ++i) {
        const NSECGLinesView* row = sweep->row(i);
        if (row->width() <= 0)
            continue;
        // A row paints nothing outside itself, its names included.
        const QRect shown = QRect(row->mapTo(&panel, QPoint()), row->size()) & paper;
        const NSECGStandardView* strip = row->standard_view();
        const QPointF at = QPointF(strip->mapTo(&panel, QPoint())) + strip->frameOffset();
        for (const NSECGStandardView::Label& label : strip->drawing().labels)
            boxes.push_back({label.text, innerPixels(label.box.translated(at)) & shown});
    }
    return boxes;
}

// One second of ECG from sample `first` on, the same on every lead.
EcgBatch oneSecond(int first)
{
    EcgBatch batch;
    for (auto& lead : batch) {
        for (int n = first; n < first + kRate; ++n) {
            const double t = double(n) / kRate;
            lead.push_back(int16_t(std::lround(kOffsetUv + kRippleUv * std::sin(2 * std::numbers::pi * kRippleHz * t))));
        }
    }
    return batch;
}

bool samePixels(const QImage& a, const QImage& b, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

// Beside the box on its right, at its height: where the trace shows that it passed the name.
QRect besideBox(const QRect& box, const QImage& image)
{
    return QRect(box.right() + 1, box.top(), 2 * box.width(), box.height()) & image.rect();
}

class LiveLeadLabels : public test::MonitorTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(LiveLeadLabels, NoTraceEntersTheBoxOfALeadName)
{
    const float scale = float(GetParam()) / kCanvasWidth;
    settings->setValue(QStringLiteral("realtime_laststyle"), 3);
    UIBottomView panel(QRectF(0, 0, 3240 * scale, 1693 * scale), *settings, scale);
    panel.show();
    UIECGRecordingView* sweep = panel.recordingECGView();
    sweep->setECG_rate(kRate);
    QCoreApplication::processEvents();

    const std::vector<NameBox> boxes = nameBoxes(panel);
    ASSERT_EQ(boxes.size(), 13u) << "twelve leads in columns and the long lead";
    const QImage paper = panel.grab().toImage();
    for (const NameBox& name : boxes)
        ASSERT_FALSE(name.box.isEmpty()) << name.lead.toStdString();

    // The fronts pass the names at once; the run goes on until the long lead's front has come
    // round again, so every row draws over its own last sweep at the names too.
    const auto sweepSamples = uint64_t((sweep->width() / sweep->pix_per_mm() / sweep->x_speed() + 1) * kRate);
    // The sweep's store holds a few seconds: a second goes in whenever the sweep has drawn the last.
    int written = 0;
    uint64_t drawn = 0;
    // By box: the long lead repeats a column's name.
    std::set<std::size_t> passed;
    QString entered;
    QImage shown;
    test::waitUntil(
        [&] {
            const NSECGRealTimeController& store = sweep->realTimeController();
            // Both positions wrap at the ring's end.
            const uint64_t capacity = store.number_for_maximum_count();
            const uint64_t waiting = (store.last_add_ecg_index() + capacity - store.drawed_ecg_index()) % capacity;
            drawn = uint64_t(written) - waiting;
            if (waiting < kRate) {
                sweep->add_realtime_ECG_in_thread(oneSecond(written));
                written += kRate;
            }
            shown = panel.grab().toImage();
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                if (!samePixels(paper, shown, boxes[i].box))
                    entered = boxes[i].lead;
                if (!samePixels(paper, shown, besideBox(boxes[i].box, shown)))
                    passed.insert(i);
            }
            return !entered.isEmpty() || (passed.size() == boxes.size() && drawn >= sweepSamples);
        },
        kSweepWaitMs);

    const QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/../artefacts/monitor"));
    QDir().mkpath(dir.path());
    shown.save(dir.filePath(QStringLiteral("live_lead_labels_%1.png").arg(GetParam())));
    EXPECT_TRUE(entered.isEmpty()) << "a trace entered the box of " << entered.toStdString();
    EXPECT_EQ(passed.size(), boxes.size()) << "the sweep did not pass every name within the wait";
    EXPECT_GE(drawn, sweepSamples) << "the long lead's front did not come round within the wait";
}

INSTANTIATE_TEST_SUITE_P(ScreenWidths, LiveLeadLabels, ::testing::Values(1366, 1920, 2560),
                         [](const auto& info) { return std::to_string(info.param); });

} // namespace
} // namespace corvana
