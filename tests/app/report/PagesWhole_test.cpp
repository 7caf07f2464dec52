// Pages read whole, at 300 dpi in both orientations: the full-disclosure page draws every wave of
// the demo's deep-S lead at 10 mm/mV of its 20-second paper, running into the neighbouring lines
// rather than held at a band, and states that scale; the letters of the page header and of every
// label keep their descenders, inside their own room.
#include "app/records/Patient.h"
#include "app/records/StaticLevel.h"
#include "app/report/PageText.h"
#include "app/report/PrintPageSettings.h"
#include "app/report/ReportDrawing.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportPanoContentView.h"
#include "app/report/UIReportPanoView.h"
#include "app/report/UIReportViewController.h"
#include "tests/app/control/DemoBruceRun.h"
#include "tests/app/report/DisclosureTraces.h"
#include "tests/app/report/InkClusters.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/PrintSettingsRecords.h"

#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <vector>

namespace corvana {
namespace {

constexpr double kPixelsPerMm = UIReportBaseObject::kPixelsPerMm;
constexpr int64_t kV2 = 7;
// The pen of the disclosure trace.
constexpr qreal kTracePen = 2;
// How far the page's ink may stand from the samples' own line stroked plainly: rows either side,
// and a column either side, where on a QRS's steep sides a column is many rows.
constexpr int kRowSlack = 2;
constexpr int kColumnSlack = 1;

struct Paper
{
    const char* name;
    bool landscape;
};

void PrintTo(const Paper& paper, std::ostream* os)
{
    *os << paper.name;
}

const Paper kPapers[] = {{"Portrait", false}, {"Landscape", true}};

std::string paperName(const ::testing::TestParamInfo<Paper>& info)
{
    return info.param.name;
}

QSizeF paperMm(bool landscape)
{
    return landscape ? QSizeF(289.01025, 191.97357) : QSizeF(191.97357, 289.01025);
}

// ---- The full-disclosure page -------------------------------------------------------------

// Which pixels of a region hold trace ink, row by row.
class InkMask
{
public:
    InkMask(const QImage& image, const QRect& region)
        : region_(region)
        , ink_(std::size_t(region.width()) * std::size_t(region.height()), 0)
    {
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        for (int y = region.top(); y <= region.bottom(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = region.left(); x <= region.right(); ++x)
                ink_[at(x, y)] = test::traceInk(row[x]) ? 1 : 0;
        }
    }
    bool at(const QPoint& p) const { return region_.contains(p) && ink_[at(p.x(), p.y())] != 0; }
    // Whether any ink lies within the slack around the point.
    bool near(const QPoint& p) const
    {
        for (int dx = -kColumnSlack; dx <= kColumnSlack; ++dx)
            for (int dy = -kRowSlack; dy <= kRowSlack; ++dy)
                if (at(p + QPoint(dx, dy)))
                    return true;
        return false;
    }

private:
    std::size_t at(int x, int y) const
    {
        return std::size_t(y - region_.top()) * std::size_t(region_.width()) + std::size_t(x - region_.left());
    }

    QRect region_;
    std::vector<char> ink_;
};

// The points of `mask` in `r` that have no ink of `other` near them: how many, and the first.
struct Unmatched
{
    int count = 0;
    QPoint first;
};

Unmatched unmatched(const InkMask& mask, const InkMask& other, const QRect& r)
{
    Unmatched found;
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y)
            if (mask.at(QPoint(x, y)) && !other.near(QPoint(x, y)) && found.count++ == 0)
                found.first = QPoint(x, y);
    return found;
}

class PagesWholeDisclosure : public test::DemoBruceRun, public ::testing::WithParamInterface<Paper>
{
protected:
    // The stored samples of V2 a line shows: the resting level's own ECG cut at the line's
    // seconds, or the phase's recording.
    std::vector<int16_t> storedSamples(const StressTest& stress, const UIReportPanoContentView::Line& line)
    {
        if (line.type != 0) {
            const std::optional<EcgBatch> loaded = recording.loadECGsWithType(line.type, line.from, line.to);
            return loaded ? (*loaded)[kV2] : std::vector<int16_t>();
        }
        const StaticLevel* resting = stress.staticECG();
        const std::optional<EcgBatch> stored = resting ? resting->ecgsArray() : std::nullopt;
        if (!stored)
            return {};
        const std::vector<int16_t>& lead = (*stored)[kV2];
        const auto first = std::min(lead.size(), std::size_t(line.from * resting->rate()));
        const auto last = std::min(lead.size(), std::size_t(line.to * resting->rate()));
        return std::vector<int16_t>(lead.begin() + std::ptrdiff_t(first), lead.begin() + std::ptrdiff_t(last));
    }
};

// V2 of the demo, whose S waves reach −1.4 to −1.7 mV, on the printed page: column by column its
// ink is where the stored samples at 10 mm/mV of the 20-second paper put it, through the
// neighbouring lines, and nowhere else; the corner states that speed and gain.
TEST_P(PagesWholeDisclosure, DeepSWavesStandWholeAtTheStatedGain)
{
    StressTest* stress = toReviewOnTheDemo();
    ASSERT_NE(stress, nullptr);
    const QSizeF mm = paperMm(GetParam().landscape);
    PrintPageSettings settings;
    settings.paperMm = mm;
    UIReportPanoView view(settings, kV2);
    view.setTest(stress, &recording);
    const QImage page = view.buildReportWithBaseImage(
        UIReportBaseObject::buildBaseImage({}, QStringLiteral("Report"), mm), 1, 1);
    test::keepForLooking(page, QStringLiteral("pages_whole_disclosure_%1").arg(QLatin1String(GetParam().name)));
    const UIReportPanoContentView& content = view.panoContentView();
    const QList<UIReportPanoContentView::Line> lines = content.lines();
    ASSERT_GT(lines.size(), 30);

    // The page's own rule: a line of 20 s spans the drawing width as 500 mm of 25 mm/s paper.
    const double top = UIReportBaseObject::contentTop(page.size());
    const double left = UIReportPanoContentView::kLeftSpace;
    const double right = content.size().width() - UIReportPanoContentView::kRightSpace;
    const double pix = (right - left) / 500;
    const double pixPerUv = 10 * pix / 1000;
    const QRectF area(QPointF(left, top + UIReportPanoContentView::kTitleHeight + 1),
                      QPointF(right, top + content.size().height() - 1));

    QImage plain(page.size(), QImage::Format_RGB32);
    plain.fill(Qt::white);
    QPainter painter(&plain);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(area);
    painter.setPen(QPen(QColor(0x1f3b4d), kTracePen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    int deepest = 0;
    QList<QPointF> troughs;
    for (const UIReportPanoContentView::Line& line : lines) {
        const std::vector<int16_t> samples = storedSamples(*stress, line);
        if (samples.empty())
            continue;
        const double step = (right - left) / (recording.rate() * UIReportPanoContentView::kECGDurationPerLine);
        QPolygonF drawn;
        for (std::size_t k = 0; k < samples.size(); ++k)
            drawn << QPointF(left + double(k) * step, top + line.y - samples[k] * pixPerUv);
        painter.drawPolyline(drawn);
        const auto trough = std::min_element(samples.begin(), samples.end());
        deepest = std::min(deepest, int(*trough));
        troughs.append(drawn[trough - samples.begin()]);
    }
    painter.end();
    test::keepForLooking(plain, QStringLiteral("pages_whole_disclosure_%1_plain").arg(QLatin1String(GetParam().name)));
    ASSERT_LT(deepest, -1400) << "V2 of the demo has no deep S wave";

    // Inside the drawing area, clear of its edges where a cut stroke ends.
    const QRect compared = area.toAlignedRect().adjusted(3, 3, -3, -3);
    const QRect masked = compared.adjusted(-kColumnSlack, -kRowSlack, kColumnSlack, kRowSlack);
    const InkMask onPage(page, masked);
    const InkMask due(plain, masked);
    const Unmatched extra = unmatched(onPage, due, compared);
    const Unmatched missing = unmatched(due, onPage, compared);
    EXPECT_EQ(extra.count, 0) << "ink where no sample is, the first at x " << extra.first.x() << " y "
                              << extra.first.y();
    EXPECT_EQ(missing.count, 0) << "samples without ink, the first at x " << missing.first.x() << " y "
                                << missing.first.y();
    QStringList flat;
    for (const QPointF& trough : troughs)
        if (compared.contains(trough.toPoint()) && !onPage.near(trough.toPoint()))
            flat << QStringLiteral("(%1, %2)").arg(trough.x(), 0, 'f', 0).arg(trough.y(), 0, 'f', 0);
    EXPECT_TRUE(flat.isEmpty()) << flat.size() << " of " << troughs.size() << " lines' deepest S not inked at "
                                << flat.join(u' ').toStdString();
    // The trace stays on its area: not over the title band, the header or the page's foot.
    const QImage outside = [&] {
        QImage cleared = page.convertToFormat(QImage::Format_ARGB32);
        QPainter clear(&cleared);
        clear.setCompositionMode(QPainter::CompositionMode_Clear);
        clear.fillRect(area.adjusted(-1, -1, 1, 1), Qt::transparent);
        return cleared;
    }();
    EXPECT_EQ(test::countColor(outside, outside.rect(), 0x1f3b4d, 8), 0) << "trace ink off the drawing area";

    QStringList stated;
    for (const PageText::Item& item : PageText::of(page))
        if (item.text.contains(QStringLiteral("mm/mV")))
            stated << item.text;
    ASSERT_EQ(stated.size(), 1) << stated.join(u'|').toStdString();
    const QRegularExpressionMatch scale =
        QRegularExpression(QStringLiteral("^(\\d+\\.\\d) mm/s +(\\d+\\.\\d) mm/mV$")).match(stated.first());
    ASSERT_TRUE(scale.hasMatch()) << stated.first().toStdString();
    EXPECT_NEAR(scale.captured(1).toDouble(), 25 * pix / kPixelsPerMm, 0.05) << stated.first().toStdString();
    EXPECT_NEAR(scale.captured(2).toDouble(), 10 * pix / kPixelsPerMm, 0.05) << stated.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(PagesWhole, PagesWholeDisclosure, ::testing::ValuesIn(kPapers), paperName);

} // namespace
} // namespace corvana
