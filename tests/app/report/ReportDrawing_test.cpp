#include "app/report/ReportDrawing.h"

#include <QLineF>
#include <QPolygonF>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace corvana {
namespace {

constexpr qreal kTolerance = 0.25;

// Distance from `p` to the segment a–b.
qreal toSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const qreal squared = QPointF::dotProduct(ab, ab);
    const qreal t = squared == 0 ? 0 : std::clamp(QPointF::dotProduct(p - a, ab) / squared, 0.0, 1.0);
    const QPointF nearest = a + t * ab;
    return QLineF(p, nearest).length();
}

// Every point of the original lies within the tolerance of the segment that replaced it.
qreal worstDeparture(const QPolygonF& original, const QPolygonF& kept)
{
    qreal worst = 0;
    qsizetype segment = 0;
    for (const QPointF& p : original) {
        while (segment + 2 < kept.size() && p.x() > kept[segment + 1].x())
            ++segment;
        worst = std::max(worst, toSegment(p, kept[segment], kept[segment + 1]));
    }
    return worst;
}

// An ECG-like trace at the page's 0.59 px per sample: flat stretches with noise, a T wave and
// a narrow R peak whose tip must stay where it is.
QPolygonF trace()
{
    std::mt19937 noise(7);
    std::normal_distribution<qreal> jitter(0, 0.1);
    QPolygonF line;
    for (int i = 0; i < 5000; ++i) {
        const qreal t = std::fmod(i / 500.0, 0.8);
        const qreal uv = 1000 * std::exp(-std::pow((t - 0.3) / 0.012, 2)) + 250 * std::exp(-std::pow((t - 0.55) / 0.05, 2));
        line << QPointF(80 + i * 0.59055, 500 - uv * 0.1181 + jitter(noise));
    }
    return line;
}

TEST(ReportDrawingSimplified, KeepsEveryPointWithinAQuarterPixelAndTheEnds)
{
    const QPolygonF line = trace();
    const QPolygonF kept = ReportDrawing::simplified(line, kTolerance);
    EXPECT_LT(kept.size(), line.size() / 2);
    EXPECT_EQ(kept.first(), line.first());
    EXPECT_EQ(kept.last(), line.last());
    EXPECT_LE(worstDeparture(line, kept), kTolerance + 1e-9);
    // The tips of the R waves are kept to the tolerance.
    const auto top = [](const QPolygonF& points) {
        return std::min_element(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) {
                   return a.y() < b.y();
               })->y();
    };
    EXPECT_NEAR(top(kept), top(line), kTolerance);
}

struct SimplifyCase
{
    const char* name;
    QPolygonF line;
    QPolygonF expected;
};

class ReportDrawingSimplifiedCases : public ::testing::TestWithParam<SimplifyCase>
{
};

TEST_P(ReportDrawingSimplifiedCases, KeepsWhatTheLineNeeds)
{
    EXPECT_EQ(ReportDrawing::simplified(GetParam().line, kTolerance, 4), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReportDrawingSimplifiedCases,
    ::testing::Values(
        SimplifyCase{"TooShortToDrop", QPolygonF{{0, 0}, {1, 5}}, QPolygonF{{0, 0}, {1, 5}}},
        // A straight run: one chord per span of at most four points.
        SimplifyCase{"StraightRun", QPolygonF{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}},
                     QPolygonF{{0, 0}, {4, 4}, {5, 5}}},
        // A spike of a pixel between flat points stays.
        SimplifyCase{"Spike", QPolygonF{{0, 0}, {1, 0}, {2, -1}, {3, 0}, {4, 0}},
                     QPolygonF{{0, 0}, {1, 0}, {2, -1}, {3, 0}, {4, 0}}},
        SimplifyCase{"WobbleBelowTolerance", QPolygonF{{0, 0}, {1, 0.1}, {2, -0.1}, {3, 0}},
                     QPolygonF{{0, 0}, {3, 0}}},
        SimplifyCase{"SamePoint", QPolygonF{{2, 2}, {2, 2}, {2, 2}}, QPolygonF{{2, 2}, {2, 2}}}),
    [](const ::testing::TestParamInfo<SimplifyCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana
