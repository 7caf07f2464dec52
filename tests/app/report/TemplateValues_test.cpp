#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportECGView.h"
#include "app/report/UIReportMarkView.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"

#include <gtest/gtest.h>

#include <ostream>

namespace corvana {
namespace {

using test::countColor;

constexpr QRgb kTrace = 0x1f3b4d;
constexpr QRgb kText = 0x294559;
// The pixels a glyph covers whole: the text's colour exactly. A trace's anti-aliased fringe may
// hit it in a lone pixel, never in the several that even a full stop covers.
constexpr int kTextCore = 1;
constexpr int kGlyphPixels = 4;
// The middle of a stroked trace: its colour within a few steps.
constexpr int kTraceCore = 3;
// Lines of text closer than this are one line; words further apart are two boxes.
constexpr int kLineGap = 2;
constexpr int kWordGap = 30;

// The boxes of the lines of text in a region, from the pixels the glyphs cover whole.
QList<QRect> textBoxes(const QImage& page, const QRect& region)
{
    QList<QRect> boxes;
    const auto keepText = [&](const QRect& box) {
        if (countColor(page, box, kText, kTextCore) >= kGlyphPixels)
            boxes.append(box);
    };
    int y = region.top();
    while (y <= region.bottom()) {
        if (countColor(page, QRect(region.left(), y, region.width(), 1), kText, kTextCore) == 0) {
            ++y;
            continue;
        }
        int bottom = y;
        while (bottom < region.bottom() &&
               countColor(page, QRect(region.left(), bottom + 1, region.width(), kLineGap), kText, kTextCore) > 0)
            ++bottom;
        const QRect band(region.left(), y, region.width(), bottom - y + 1);
        QRect box;
        int gap = 0;
        for (int x = band.left(); x <= band.right(); ++x) {
            const bool inked = countColor(page, QRect(x, band.top(), 1, band.height()), kText, kTextCore) > 0;
            gap = inked ? 0 : gap + 1;
            if (inked)
                box |= QRect(x, band.top(), 1, band.height());
            if (!box.isNull() && gap > kWordGap) {
                keepText(box);
                box = QRect();
            }
        }
        if (!box.isNull())
            keepText(box);
        y = bottom + 1;
    }
    return boxes;
}

// The part of a page right of the middle where the ECG rows run: the ST templates and their
// values, below the caption block and above the footer.
QRect templateColumn(const QImage& page)
{
    const int top = int(UIReportBaseObject::contentTop(page.size())) + 180;
    const int bottom = int(UIReportBaseObject::contentBottom(page.size()));
    return QRect(page.width() / 2, top, page.width() / 2, bottom - top);
}

// No trace runs through a text's box (the glyphs' fringe and 2 px of air count); gives the
// number of boxes.
int expectTextClearOfTraces(const QImage& page, const std::string& where)
{
    const QList<QRect> boxes = textBoxes(page, templateColumn(page));
    for (const QRect& box : boxes)
        EXPECT_EQ(countColor(page, box.adjusted(-2, -2, 2, 2), kTrace, kTraceCore), 0)
            << where << ": a trace runs through the text at (" << box.x() << ", " << box.y() << ", " << box.width()
            << " x " << box.height() << ")";
    return int(boxes.size());
}

struct Paper
{
    const char* name;
    QSizeF mm;
};

void PrintTo(const Paper& paper, std::ostream* os)
{
    *os << paper.name;
}

class TemplateValues : public test::Records, public ::testing::WithParamInterface<Paper>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        test::RecordedShape shape;
        shape.stageSeconds = {180, 180, 120};
        stress = test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
        ASSERT_NE(stress, nullptr);
        settings = test::paperSettings(GetParam().mm);
        sheet = UIReportBaseObject::buildBaseImage(UIReportBaseObject::PageHeader::fromTest(*stress),
                                                   QStringLiteral("Stress Test Report"), settings.paperMm);
    }

    std::string where(const char* page) const { return std::string(page) + ' ' + GetParam().name; }

    NSStressTestDataManager files;
    StressTest* stress = nullptr;
    PrintPageSettings settings;
    QImage sheet;
};

// The ST level and slope of each lead beside its template, on the event pages and the stage
// pages, are printed where neither the template nor any other trace runs.
TEST_P(TemplateValues, StandClearOfEveryTrace)
{
    UIReportMarkView events(settings);
    events.setTest(stress, &files);
    int boxes = 0;
    for (int i = 0; i < events.pageCount(); ++i) {
        const QImage page = events.buildReportWithBaseImage(sheet, i, i + 1, 12);
        test::keepForLooking(page, QStringLiteral("template_values_event_%1_%2").arg(i).arg(QLatin1String(GetParam().name)));
        boxes += expectTextClearOfTraces(page, where("event page"));
    }
    UIReportECGView stages(settings);
    stages.setTest(stress, &files);
    const QList<StoredObject*> levels = UIReportECGView::levels(*stress);
    for (qsizetype i = 0; i < levels.size(); ++i) {
        const QImage page = stages.buildPaperFor(levels[i], sheet, int(i) + 1, 12);
        test::keepForLooking(page, QStringLiteral("template_values_stage_%1_%2").arg(i).arg(QLatin1String(GetParam().name)));
        boxes += expectTextClearOfTraces(page, where("stage page"));
    }
    // A level line and a slope line for every lead of at least one page.
    EXPECT_GE(boxes, 24) << "no ST values found on the pages";
}

INSTANTIATE_TEST_SUITE_P(Paper, TemplateValues,
                         ::testing::Values(Paper{"portrait", {191.97357, 289.01025}},
                                           Paper{"landscape", {289.01025, 191.97357}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana
