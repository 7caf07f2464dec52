#include "app/report/NSMarkerReport.h"
#include "app/report/UIReportBaseObject.h"
#include "tests/app/report/PageImages.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace corvana {
namespace {

using test::countColor;

constexpr QRgb kTraceInk = 0x1f3b4d;
constexpr QRgb kMarkerInk = 0x047b7c;
const QSizeF kPortraitContent(2267.4, 2923.5);   // the default paper's ECG area

PrintPageSettings layoutSettings(int64_t layout, bool continuous = false)
{
    PrintPageSettings settings;
    settings.layout = layout;
    settings.continuous = continuous;
    return settings;
}

// Twelve flat leads of the given lengths (all at 0 µV, so each trace lies on its baseline).
std::vector<std::vector<int16_t>> flatLeads(std::vector<std::size_t> lengths)
{
    std::vector<std::vector<int16_t>> leads;
    for (std::size_t n : lengths)
        leads.emplace_back(n, int16_t(0));
    return leads;
}

// The rightmost column with trace ink in a band of rows around y, or -1.
int rightmostInk(const QImage& image, int y, QRgb ink = kTraceInk, int halfBand = 3)
{
    for (int x = image.width() - 1; x >= 0; --x)
        if (countColor(image, QRect(x, y - halfBand, 1, 2 * halfBand + 1), ink, 6) > 0)
            return x;
    return -1;
}

int leftmostInk(const QImage& image, const QRect& band, QRgb ink, int tolerance = 6)
{
    for (int x = band.left(); x <= band.right(); ++x)
        if (countColor(image, QRect(x, band.top(), 1, band.height()), ink, tolerance) > 0)
            return x;
    return -1;
}

int baselineOfRow(int64_t layout, qreal height, int row)
{
    return int(NSMarkerReport::kZeroY + (row + 0.66f) * NSMarkerReport::rowSpacing(layout, height) + 0.5f);
}

class MarkerReport : public ::testing::Test
{
protected:
    void SetUp() override { test::qtApp(); }
};

TEST_F(MarkerReport, GeometryOfThePortraitContentArea)
{
    struct Case
    {
        int64_t layout;
        float spacing;
    };
    for (const Case& c : {Case{PrintPageSettings::kLayout12x1, 223.8f}, Case{PrintPageSettings::kLayout6x2, 376.47f},
                          Case{PrintPageSettings::kLayout3x4, 637.29f}})
        EXPECT_NEAR(NSMarkerReport::rowSpacing(c.layout, kPortraitContent.height()), c.spacing, 0.05f) << c.layout;
    EXPECT_NEAR(UIReportBaseObject::ecgContentSize(UIReportBaseObject::pageSize({191.97357, 289.01025})).height(),
                kPortraitContent.height(), 0.1);
}

TEST_F(MarkerReport, CaptionWritesSpeedGainAndDevice)
{
    struct Case
    {
        float xspeed;
        QString device;
        QString caption;
    };
    for (const Case& c : {Case{12.5f, QString(), QStringLiteral("12.5 mm/s 10 mm/mV    ")},
                          Case{25.0f, QStringLiteral("Amp 12"), QStringLiteral("25 mm/s 10 mm/mV    Amp 12")},
                          Case{50.0f, QString(), QStringLiteral("50 mm/s 10 mm/mV    ")}})
        EXPECT_EQ(NSMarkerReport::captionText(c.xspeed, 10.0f, c.device), c.caption);
}

// 400-sample templates at 500 /s, 10 mm above the baseline all through, so the overlay's
// row-0 line shows its whole width: 236.22 px, ending 23.622 px from the right edge.
TEST_F(MarkerReport, STOverlayStandsAtTheRightEdgeInTwelveByOne)
{
    const NSMarkerReport renderer(layoutSettings(PrintPageSettings::kLayout12x1));
    const auto ecg = flatLeads(std::vector<std::size_t>(12, 2500));
    const std::vector<std::vector<int16_t>> templates(12, std::vector<int16_t>(400, 1000));
    NSMarkerReport::STOverlay st;
    st.templates = zkECGLeads(templates);
    st.posZ = 100;
    st.posJ = 150;
    st.posJms = 80;
    const QImage page = renderer.createImageWithECGs(zkECGLeads(ecg), 500, QStringLiteral("Dev"), 25, 10,
                                                     kPortraitContent, &st);
    test::keepForLooking(page, QStringLiteral("ecg_12x1_st"));
    ASSERT_EQ(page.size(), QSize(2268, 2924));
    const int templateY = baselineOfRow(PrintPageSettings::kLayout12x1, kPortraitContent.height(), 0) - 118;
    // Right of the traces and the calibration pulses, which reach the same height.
    const QRect band(1700, templateY - 3, page.width() - 1700, 7);
    EXPECT_NEAR(leftmostInk(page, band, kTraceInk), 2267.4 - 259.842, 3.0);
    EXPECT_NEAR(rightmostInk(page, templateY), 2267.4 - 23.622, 3.0);

    // In 6x2 the same templates add nothing.
    const NSMarkerReport sixByTwo(layoutSettings(PrintPageSettings::kLayout6x2));
    const QImage noOverlay = sixByTwo.createImageWithECGs(zkECGLeads(ecg), 500, QString(), 25, 10, kPortraitContent, &st);
    EXPECT_EQ(countColor(noOverlay, QRect(2000, templateY - 3, 260, 7), kTraceInk, 6), 0);
}

// Every lead is cut to the shortest, so no trace runs on from a longer first lead.
TEST_F(MarkerReport, RaggedLeadsAreDrawnToTheShortestLength)
{
    const NSMarkerReport renderer(layoutSettings(PrintPageSettings::kLayout12x1));
    std::vector<std::size_t> lengths(12, 1000);
    lengths[0] = 2500;
    lengths[7] = 900;
    const auto ecg = flatLeads(lengths);
    const QImage page = renderer.createImageWithECGs(zkECGLeads(ecg), 500, QString(), 25, 10, kPortraitContent, nullptr);
    test::keepForLooking(page, QStringLiteral("ecg_12x1_ragged"));
    const int end = rightmostInk(page, baselineOfRow(PrintPageSettings::kLayout12x1, kPortraitContent.height(), 1));
    const float traceStart = NSMarkerReport::kZeroX + 5 * NSMarkerReport::kPixelsPerMm;
    EXPECT_NEAR(end, traceStart + 900 * 0.59055f, 4.0);
    for (int row : {0, 7, 11})
        EXPECT_NEAR(rightmostInk(page, baselineOfRow(PrintPageSettings::kLayout12x1, kPortraitContent.height(), row)), end, 1.5)
            << "row " << row;
}

// At 100 /s a 240-sample record cannot start its short leads at sample 200: the columns
// would read past the end. They start at the last place that still fills a column, and the
// marker box on the rhythm lead says so.
TEST_F(MarkerReport, ColumnStartIsClampedOnAShortRecord)
{
    const NSMarkerReport renderer(layoutSettings(PrintPageSettings::kLayout6x2));
    const auto ecg = flatLeads(std::vector<std::size_t>(12, 240));
    const QImage page = renderer.createImageWithECGs(zkECGLeads(ecg), 100, QString(), 25, 10, kPortraitContent, nullptr);
    test::keepForLooking(page, QStringLiteral("ecg_6x2_short"));
    const float p = 25 * NSMarkerReport::kPixelsPerMm / 100;
    const int boxTop = int(6.66f * NSMarkerReport::rowSpacing(PrintPageSettings::kLayout6x2, kPortraitContent.height()) +
                           NSMarkerReport::kZeroY - 59.055f);
    const int boxLeft = leftmostInk(page, QRect(0, boxTop - 2, page.width(), 5), kMarkerInk, 20);
    EXPECT_NEAR(boxLeft, 140 * p + 59.055f, 3.0);
}

// Every layout draws traces; the box marking the short leads' stretch on the rhythm lead
// belongs to the simultaneous 6x2 and 3x4 prints only.
TEST_F(MarkerReport, EachLayoutDrawsTracesAndMarksTheSimultaneousStretch)
{
    struct Case
    {
        const char* name;
        int64_t layout;
        bool continuous;
        bool marker;
    };
    const auto ecg = flatLeads(std::vector<std::size_t>(12, 3000));
    for (const Case& c : {Case{"12x1", PrintPageSettings::kLayout12x1, false, false},
                          Case{"6x2", PrintPageSettings::kLayout6x2, false, true},
                          Case{"6x2_continuous", PrintPageSettings::kLayout6x2, true, false},
                          Case{"3x4", PrintPageSettings::kLayout3x4, false, true},
                          Case{"3x4_continuous", PrintPageSettings::kLayout3x4, true, false},
                          Case{"unknown", 7, false, false}}) {
        const NSMarkerReport renderer(layoutSettings(c.layout, c.continuous));
        const QImage page = renderer.createImageWithECGs(zkECGLeads(ecg), 500, QString(), 25, 10, kPortraitContent, nullptr);
        test::keepForLooking(page, QStringLiteral("ecg_%1").arg(QLatin1String(c.name)));
        const bool known = c.layout != 7;
        EXPECT_EQ(countColor(page, page.rect(), kTraceInk, 6) > 1000, known) << c.name;
        EXPECT_EQ(countColor(page, page.rect(), kMarkerInk, 20) > 100, c.marker) << c.name;
    }
}

// No rate, no usable sample step: the page keeps its grid and caption and draws no trace.
TEST_F(MarkerReport, ZeroRateOrMissingLeadsDrawNoTraces)
{
    const auto twelve = flatLeads(std::vector<std::size_t>(12, 1000));
    const auto eleven = flatLeads(std::vector<std::size_t>(11, 1000));
    struct Case
    {
        const char* name;
        const std::vector<std::vector<int16_t>>* leads;
        float rate;
    };
    for (const Case& c : {Case{"zero rate", &twelve, 0.0f}, Case{"negative rate", &twelve, -500.0f},
                          Case{"eleven leads", &eleven, 500.0f}}) {
        for (int64_t layout : {PrintPageSettings::kLayout12x1, PrintPageSettings::kLayout3x4}) {
            const NSMarkerReport renderer(layoutSettings(layout));
            const QImage page =
                renderer.createImageWithECGs(zkECGLeads(*c.leads), c.rate, QString(), 25, 10, kPortraitContent, nullptr);
            // Traces and calibration pulses alike; the caption sits in the lowest 64 px.
            const QRect traceArea(0, 0, page.width(), page.height() - 64);
            EXPECT_EQ(countColor(page, traceArea, kTraceInk, 6), 0) << c.name << " layout " << layout;
            // The 10 mm grid is still there.
            EXPECT_GT(countColor(page, QRect(0, 0, page.width(), page.height()), 0x67babd, 6), 1000) << c.name;
        }
    }
}

TEST_F(MarkerReport, TextBlockRowsAndColumns)
{
    const NSMarkerReport renderer(layoutSettings(PrintPageSettings::kLayout12x1));
    const QList<QStringList> rows = {{QStringLiteral("HHH"), QStringLiteral("HHH"), QStringLiteral("HHH")},
                                     {QStringLiteral("HHH"), QStringLiteral("HHH"), QStringLiteral("HHH")}};
    const QImage block = renderer.buildTextImageForECGPage(rows, QSizeF(1300, 200));
    test::keepForLooking(block, QStringLiteral("text_block"));
    constexpr QRgb kTextInk = 0x294559;
    for (int row = 0; row < 2; ++row) {
        const int top = 20 + 76 * row;
        EXPECT_EQ(countColor(block, QRect(0, top - 20 + (row == 0 ? 0 : 10), 1300, 10), kTextInk, 30), 0);
        for (int column = 0; column < 3; ++column) {
            const int x = int(23.622 + 400 * column);
            const int left = leftmostInk(block, QRect(x - 10, top, 390, 76), kTextInk, 40);
            EXPECT_GE(left, x) << row << "," << column;
            EXPECT_LE(left, x + 12) << row << "," << column;
        }
    }
    const QImage empty = renderer.buildTextImageForECGPage({}, QSizeF(300, 100));
    EXPECT_EQ(empty.size(), QSize(300, 100));
    EXPECT_EQ(countColor(empty, empty.rect(), kTextInk, 255), 0);
}

} // namespace
} // namespace corvana
