// The review's lead names at the window widths of 1366, 1920 and 2560 point screens: where a
// trace runs under a name, the name keeps a clear spot and no trace shows through its text.
#include "app/monitor/UIBottomView.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/review/UIECGReView.h"

#include "tests/app/monitor/MonitorFixture.h"
#include "tests/support/SyntheticEcg.h"

#include <QDir>
#include <QPainter>

#include <memory>

namespace corvana {
namespace {

using test::MonitorTest;

constexpr int kRate = 500;

// The names are black on a light box, if any.
bool isInk(QRgb pixel)
{
    return qAlpha(pixel) > 0 && qGray(pixel) < 128;
}

// Pixels of the trace that show within a pixel of a name's text: the name layer lies over the
// traces, so a trace is hidden only where that layer is opaque.
int traceThroughNames(const QImage& names, const QImage& traces)
{
    int seen = 0;
    for (int y = 1; y + 1 < names.height(); ++y)
        for (int x = 1; x + 1 < names.width(); ++x) {
            if (qAlpha(traces.pixel(x, y)) == 0 || qAlpha(names.pixel(x, y)) == 255)
                continue;
            bool nearText = false;
            for (int dy = -1; dy <= 1 && !nearText; ++dy)
                for (int dx = -1; dx <= 1 && !nearText; ++dx)
                    nearText = isInk(names.pixel(x + dx, y + dy));
            seen += nearText;

        }
    return seen;
}

class ReviewLeadNames : public MonitorTest, public ::testing::WithParamInterface<int>
{
protected:
    // Tall beats every 0.37 s, so that R waves come under the names of the later columns.
    static EcgBatch batch()
    {
        const test::SyntheticEcg ecg = test::makeSyntheticEcg(kRate, 12, 0.37);
        EcgBatch made;
        for (std::vector<int16_t>& lead : made)
            for (double uv : ecg.samples)
                lead.push_back(static_cast<int16_t>(uv * 1.5));
        return made;
    }
};

TEST_P(ReviewLeadNames, NoTraceShowsThroughAName)
{
    const float scale = zkStressTestGlobal::scaleForScreenWidth(GetParam());
    UIBottomView panel(QRectF(0, 0, 3240 * scale, 1693 * scale), *settings, scale);
    UIECGReView* review = panel.ecgReView();
    review->setECG_rate(kRate);
    review->setEcgsArray(batch());
    panel.showReview(true);
    panel.show();
    for (const int64_t style : {UIECGReView::k3x4, UIECGReView::k6x2, UIECGReView::k12x1}) {
        SCOPED_TRACE(style);
        review->setStyle(style);
        review->drawECG();
        const QImage names = review->leadNameImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(names.isNull());
        QImage traces(names.size(), QImage::Format_ARGB32);
        traces.setDevicePixelRatio(names.devicePixelRatio());
        traces.fill(Qt::transparent);
        {
            QPainter painter(&traces);
            painter.setPen(QPen(Qt::black, review->lineWidth()));
            painter.drawPath(review->tracePath());
        }
        EXPECT_EQ(traceThroughNames(names, traces), 0);
        if (const QString dir = qEnvironmentVariable("CORVANA_RENDER_DIR"); !dir.isEmpty())
        {
            review->grab().save(QDir(dir).filePath(QStringLiteral("review_names_%1_%2.png").arg(GetParam()).arg(style)));
            names.save(QDir(dir).filePath(QStringLiteral("review_layer_%1_%2.png").arg(GetParam()).arg(style)));
            traces.save(QDir(dir).filePath(QStringLiteral("review_traces_%1_%2.png").arg(GetParam()).arg(style)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ReviewLeadNames, ::testing::Values(1366, 1920, 2560));

} // namespace
} // namespace corvana
