// The whole report of the nine-minute demo test, completed by the real record step and built as
// print and PDF build it, at 300 dpi: no trace on any page is drawn as a box, and no page tells a
// reading the test did not take.
#include "app/records/NSStressTestDataManager.h"
#include "app/records/StressTestPages.h"
#include "app/report/NSMarkerReport.h"
#include "app/report/PageText.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/PrintPageSettings.h"
#include "app/report/TabularRowTexts.h"
#include "app/report/TabularSummaryPage.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportECGView.h"
#include "app/report/ReportDrawing.h"
#include "app/report/UIReportEventView.h"
#include "app/report/UIReportSampleCardiacBottomCellView.h"
#include "app/report/UIReportSampleCardiacUpCellView.h"
#include "app/report/UIReportSampleCardiacView.h"
#include "app/report/UIReportTabularSummeryView.h"
#include "app/report/UIReportTrendsView.h"
#include "app/report/UIReportViewController.h"
#include "tests/app/control/DemoBruceRun.h"
#include "tests/app/report/InkClusters.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"
#include "tests/app/report/PrintSettingsRecords.h"
#include "tests/support/QtApp.h"
#include "ecgtools/review/zkECGPath.h"
#include "ecgtools/util/Tolvane.h"

#include <QHash>
#include <QLineF>
#include <QTransform>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

namespace corvana {
namespace {

constexpr QRgb kTrace = 0x1f3b4d;
// The trace's own colour, apart from the page's text colour 294559.
constexpr int kTraceTolerance = 4;
// One stroke of the 3 px pen is at most 4 px of solid ink across. Wider solid ink is strokes that
// meet or cross, and their sides slide sideways within a few mm; a filled box keeps both sides in
// their columns all the way down.
constexpr int kBoxWidth = 5;
constexpr int kBoxHeight = int(4 * UIReportBaseObject::kPixelsPerMm);
constexpr int kDotsPerMeter = 11811;
// Far less than the trace of any ECG page: a page that lost its traces cannot pass for sound.
constexpr int kLeastTraceInk = 10000;
// The pages that draw no ECG.
const QStringList kChartPages{QStringLiteral("Summary"), QStringLiteral("Tabulars"), QStringLiteral("Trends")};

bool traceInk(QRgb pixel)
{
    return qAlpha(pixel) > 128 && std::abs(qRed(pixel) - qRed(kTrace)) <= kTraceTolerance &&
           std::abs(qGreen(pixel) - qGreen(kTrace)) <= kTraceTolerance &&
           std::abs(qBlue(pixel) - qBlue(kTrace)) <= kTraceTolerance;
}

// A row's runs of trace ink at least kBoxWidth across, as first and last column.
QList<std::pair<int, int>> wideRuns(const QRgb* row, int width)
{
    QList<std::pair<int, int>> runs;
    for (int x = 0; x < width;) {
        if (!traceInk(row[x])) {
            ++x;
            continue;
        }
        const int first = x;
        while (x < width && traceInk(row[x]))
            ++x;
        if (x - first >= kBoxWidth)
            runs.append({first, x - 1});
    }
    return runs;
}

// Every box of trace ink: a run at least kBoxWidth across that keeps both its first and its last
// column for kBoxHeight rows or more.
QList<QRect> solidBoxes(const QImage& page)
{
    const QImage image = page.convertToFormat(QImage::Format_ARGB32);
    QHash<std::pair<int, int>, int> rowsAbove;
    QList<QRect> boxes;
    for (int y = 0; y < image.height(); ++y) {
        QHash<std::pair<int, int>, int> rows;
        for (const auto& run : wideRuns(reinterpret_cast<const QRgb*>(image.constScanLine(y)), image.width())) {
            const int held = rowsAbove.value(run) + 1;
            rows.insert(run, held);
            if (held == kBoxHeight)
                boxes.append(QRect(QPoint(run.first, y - held + 1), QPoint(run.second, y)));
        }
        rowsAbove.swap(rows);
    }
    return boxes;
}

QString boxText(const QRect& box)
{
    const auto mm = [](int px) { return QString::number(px / UIReportBaseObject::kPixelsPerMm, 'f', 1); };
    return QStringLiteral("%1 px wide, its top left %2 mm, %3 mm").arg(box.width()).arg(mm(box.x()), mm(box.y()));
}

struct ReportCase
{
    const char* name;
    int64_t layout;
    bool landscape;
};

class DemoReport : public test::PrintSettingsKept<test::DemoBruceRun>
{
protected:
    // Every section of the report, in that layout and orientation.
    void chooseTheWholeReport(int64_t ecgLayout, bool landscape)
    {
        includeAll();
        orientation(landscape);
        layout(ecgLayout);
    }
};

// The demo test has no oximeter and takes no blood pressure: its record holds zeros for them.
using DemoReportReadings = DemoReport;

// A reading of 0 is no reading: no page and no cycles column tells it as the patient's.
TEST_F(DemoReportReadings, NoPageTellsAZeroForAReadingNotTaken)
{
    StressTest* test = toReviewOnTheDemo();
    ASSERT_NE(test, nullptr);
    chooseTheWholeReport(PrintPageSettings::kLayout3x4, true);
    UIReportViewController window(&recording);
    window.setTest(test);
    QStringList texts;
    for (const QImage& page : window.buildFullReport())
        for (const PageText::Item& item : PageText::of(page))
            texts.append(item.text);
    for (const StoredObject* phase : UIReportECGView::levels(*test))
        texts.append(UIReportSampleCardiacUpCellView::rowTexts(phase, *test, recording));
    EXPECT_GT(texts.filter(QStringLiteral("SpO2: --")).size(), 0) << "the pages tell SpO2";
    EXPECT_GT(texts.filter(QStringLiteral("--/-- mmHg")).size(), 0) << "the pages tell blood pressure";
    for (const char* zero : {"SpO2: 0%", "(^|\\D)0/0 mmHg", "(^|\\D)0 bpm\\*mmHg"}) {
        const QStringList told = texts.filter(QRegularExpression(QString::fromLatin1(zero)));
        EXPECT_TRUE(told.isEmpty()) << told.size() << " of " << texts.size() << " texts tell " << zero;
    }
}

// The pages of the whole report in landscape.
class DemoReportPages : public DemoReport
{
protected:
    // The pages of the whole 3x4 landscape report of `test` that carry `caption`.
    QList<QImage> landscapePages(StressTest* test, const QString& caption)
    {
        chooseTheWholeReport(PrintPageSettings::kLayout3x4, true);
        UIReportViewController window(&recording);
        window.setTest(test);
        QStringList captions;
        const QList<QImage> pages = window.buildFullReport(&captions);
        QList<QImage> picked;
        for (qsizetype k = 0; k < pages.size(); ++k)
            if (captions[k] == caption)
                picked.append(pages[k]);
        return picked;
    }
};

constexpr QRgb kPageText = 0x294559;

// The stage that ran through a second: begun at or before it and not yet ended.
QString stageHolding(const StressTest& test, float second)
{
    for (const StressTestLevel* stage : test.myLevels())
        if (stage->duration_real() > 0 && stage->beginSecond() <= second
            && second < stage->beginSecond() + stage->duration_real())
            return stage->name();
    return {};
}

// Where the page puts a point of its content: at the content's top, made smaller when taller
// than its room, as the page composes it.
QTransform contentOnPage(const QImage& page, const QSizeF& content)
{
    const qreal top = UIReportBaseObject::contentTop(page.size());
    const qreal room = UIReportBaseObject::contentBottom(page.size()) - top;
    if (content.height() <= room + 1)
        return QTransform::fromTranslate(0, top);
    const QSizeF fitted = content.scaled(QSizeF(page.width(), room), Qt::KeepAspectRatio);
    const qreal scale = fitted.width() / content.width();
    return QTransform(scale, 0, 0, scale, (page.width() - fitted.width()) / 2, top);
}

// Each event row stands under the row of the stage that ran through its second and names that
// stage in its own stage cell, so that no event reads as one of the stage before.
TEST_F(DemoReportPages, EachTabularEventStandsUnderItsOwnStageAndNamesIt)
{
    StressTest* test = toReviewOnTheDemo();
    ASSERT_NE(test, nullptr);
    const QList<QImage> tabulars = landscapePages(test, QStringLiteral("Tabulars"));
    ASSERT_FALSE(tabulars.isEmpty());
    // The rows in the order the pages print them.
    UIReportViewController window(&recording);
    window.setTest(test);
    const QList<StoredObject*> rows = window.tabularView()->printedItems();
    const int perPage = TabularSummaryPage::rowsPerPage(true);
    int events = 0;
    QString stageAbove;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (const auto* stage = dynamic_cast<const StressTestLevel*>(rows[i]))
            stageAbove = stage->name();
        if (!TabularRowTexts::isEvent(rows[i]))
            continue;
        ++events;
        const float second = TabularRowTexts::secondForItem(rows[i]);
        const QString holder = stageHolding(*test, second);
        const std::string row = QStringLiteral("the event at %1 (row %2)").arg(TabularRowTexts::timeText(second)).arg(i + 1).toStdString();
        EXPECT_EQ(stageAbove, holder) << row << " stands under " << stageAbove.toStdString();
        const TabularRowTexts texts = TabularRowTexts::of(rows[i], *test, recording, PrintPageSettings::kSTUnitMm,
                                                          TabularRowTexts::Form::Page);
        EXPECT_EQ(texts.stage, holder) << row;
        // Read back from the printed page: ink in the stage cell of the event's row.
        ASSERT_LT(i / perPage, tabulars.size()) << row;
        const QImage& page = tabulars[i / perPage];
        const float u = float(page.width()) / TabularSummaryPage::kColumnUnits;
        const int top = int(UIReportBaseObject::contentTop(page.size())) + TabularSummaryPage::kHeaderHeight
            + int(i % perPage) * TabularSummaryPage::kRowHeight;
        const QRect stageCell(int(1.8f * u) + 24, top + 8, int(1.2f * u) - 44, TabularSummaryPage::kRowHeight - 16);
        EXPECT_GT(test::countColor(page, stageCell, kPageText, 40), 20) << row << ": no stage named on the page";
    }
    EXPECT_GT(events, 0) << "the demo's tabular pages list no event";
}

// Every event icon of the trends chart shows whole on the printed page: none covers another,
// however close their seconds.
TEST_F(DemoReportPages, EveryTrendsIconShowsWhole)
{
    StressTest* test = toReviewOnTheDemo();
    ASSERT_NE(test, nullptr);
    const QList<QImage> trends = landscapePages(test, QStringLiteral("Trends"));
    ASSERT_EQ(trends.size(), 1);
    const QImage& page = trends.first();
    test::keepForLooking(page, QStringLiteral("demo_trends"));
    UIReportTrendsView chart(PrintPageSettings::current());
    chart.setTest(test, &recording);
    const QList<UIReportEventView> icons = chart.totalTrendsView().eventIcons();
    ASSERT_GE(icons.size(), 2) << "the demo's trends show fewer than two events";
    const QTransform onPage = contentOnPage(page, chart.contentImage(2).size());
    const qreal scale = onPage.m11();
    for (const UIReportEventView& icon : icons) {
        const QImage alone = UIReportEventView::icon(icon.imageName());
        // The stem is the icon's colour alone.
        const QRgb color = alone.pixel(1, alone.height() - 2);
        // The total chart overhangs the content's left edge.
        const QRect where = onPage.mapRect(icon.frame().translated(-UIReportTrendsView::kOverhang, 0)).toAlignedRect();
        const int whole = int(test::countColor(alone, alone.rect(), color, 8) * scale * scale);
        const int shown = test::countColor(page, where, color, 40);
        EXPECT_GE(shown, whole * 3 / 4) << icon.imageName().toStdString() << " at " << where.x() << ", " << where.y()
                                         << ": " << shown << " of its " << whole << " pixels show";
    }
}

// The dashed end line of the lead charts leaves the time axis' labels clear ("12 min" of the
// demo stands right at it): no dash ink in the band of the labels under the axis.
TEST_F(DemoReportPages, NoDashedLineCrossesALeadChartsTimeLabels)
{
    StressTest* test = toReviewOnTheDemo();
    ASSERT_NE(test, nullptr);
    const QList<QImage> trends = landscapePages(test, QStringLiteral("Trends"));
    ASSERT_EQ(trends.size(), 1);
    const QImage page = trends.first().convertToFormat(QImage::Format_ARGB32);
    UIReportTrendsView chart(PrintPageSettings::current());
    const QTransform onPage = contentOnPage(page, chart.contentImage(2).size());
    // Dash ink is teal, green as strong as blue; the labels' ink is blue.
    const auto dash = [&](int x, int y) {
        const QRgb p = page.pixel(x, y);
        return qGray(p) < 230 && qGreen(p) + 3 >= qBlue(p) && qGreen(p) - qRed(p) >= 30;
    };
    for (int lead = 0; lead < 12; ++lead) {
        const QRectF frame = chart.leadChartFrame(lead);
        const UIReportLeadTrendsView& leadChart = chart.leadTrendsArray()[std::size_t(lead)];
        // The end line's column through the band of the minute labels under the time axis; the
        // curves of a test's last seconds are back near zero, above the band.
        const qreal end = frame.width() - UIReportLeadTrendsView::kSpace - UIReportLeadTrendsView::kRightSpace
            - UIReportLeadTrendsView::kRightSTLineSpace;
        const QRectF band(frame.left() + end - 4, frame.top() + leadChart.middle() + 10, 8, 20);
        const QRect cells = onPage.mapRect(band).toRect().intersected(page.rect());
        int inked = 0;
        for (int y = cells.top(); y <= cells.bottom(); ++y)
            for (int x = cells.left(); x <= cells.right(); ++x)
                inked += dash(x, y) ? 1 : 0;
        EXPECT_EQ(inked, 0) << "lead " << lead + 1 << ": " << inked << " pixels of dash ink among its time labels";
    }
}

// The deepest ink drawn for a sample, to within 0.4 mm: the pen's end under a trough, on whole pixels.
constexpr double kDepthPixels = 5;

// The lowest pixel row from `bottom` up to `baseline` with trace ink right of the pulses, the
// rows `skipped` names left out; -1 when there is none.
int lowestInk(const QImage& page, int bottom, qreal baseline, const std::function<bool(int)>& skipped = {})
{
    for (int y = bottom; y > int(baseline); --y) {
        if (skipped && skipped(y))
            continue;
        for (int x = int(NSMarkerReport::kZeroX + 6 * NSMarkerReport::kPixelsPerMm); x < page.width(); ++x)
            if (traceInk(page.pixel(x, y)))
                return y;
    }
    return -1;
}

// The deepest sample of `lead` over the span's samples from `share` of them on to the end, in µV.
int deepestUv(const EcgBatch& span, std::size_t lead, double share)
{
    const std::vector<int16_t>& samples = span[lead];
    const auto from = samples.begin() + std::ptrdiff_t(double(samples.size()) * share);
    return from == samples.end() ? 0 : int(*std::min_element(from, samples.end()));
}

// The last row of every stage page of the demo is drawn down to its deepest sample, whatever the
// layout and orientation: its S waves and ST segments are never held flat above the caption.
// The 12x1 rhythm gives way to the ST column at its start, so there the deepest ink lies between
// the deepest sample of the span's second half and that of the whole span.
using DemoStagePages = test::DemoBruceRun;

TEST_F(DemoStagePages, TheLastRowOfEveryStagePageIsDrawnToItsDeepestSample)
{
    StressTest* test = toReviewOnTheDemo();
    ASSERT_NE(test, nullptr);
    const struct
    {
        const char* name;
        int64_t layout;
        bool landscape;
    } cases[] = {{"12x1 landscape", PrintPageSettings::kLayout12x1, true},
                 {"12x1 portrait", PrintPageSettings::kLayout12x1, false},
                 {"6x2 landscape", PrintPageSettings::kLayout6x2, true},
                 {"3x4 landscape", PrintPageSettings::kLayout3x4, true}};
    for (const auto& c : cases) {
        const QSizeF paperMm = c.landscape ? QSizeF(289.01025, 191.97357) : QSizeF(191.97357, 289.01025);
        const PrintPageSettings settings = test::paperSettings(paperMm, c.layout);
        const QImage base = UIReportBaseObject::buildBaseImage({}, QStringLiteral("ECG Report"), paperMm);
        const QSizeF content = UIReportBaseObject::ecgContentSize(base.size());
        const qreal top = UIReportBaseObject::contentTop(base.size());
        const qreal lastBaseline = top + NSMarkerReport::kZeroY +
            (zkECGPath::kRowBaseline + (c.layout == PrintPageSettings::kLayout12x1 ? 11 : c.layout == PrintPageSettings::kLayout6x2 ? 6 : 3)) *
                NSMarkerReport::rowSpacing(c.layout, content.height());
        const std::size_t lead = c.layout == PrintPageSettings::kLayout12x1 ? 11 : std::size_t(settings.fullLead);
        const double pixPerUv = NSMarkerReport::kGain * NSMarkerReport::kPixelsPerMm / 1000;
        UIReportECGView stages(settings);
        stages.setTest(test, &recording);
        int deepPages = 0;
        for (const StoredObject* level : UIReportECGView::levels(*test)) {
            const auto* stage = dynamic_cast<const StressTestLevel*>(level);
            if (!stage)
                continue;
            float from = 0;
            const float to = StressTestPages::reportSpan(stage->endSecond(), content.width(), NSMarkerReport::kPaperSpeed,
                                                         c.layout, from);
            const std::optional<EcgBatch> span = recording.loadECGsWithType(NSStressTestDataManager::kRunning, from, to);
            ASSERT_TRUE(span.has_value()) << c.name << ", " << stage->name().toStdString();
            const QImage page = stages.buildPaperFor(level, base).convertToFormat(QImage::Format_ARGB32);
            test::keepForLooking(page, QStringLiteral("depth %1 %2").arg(QLatin1String(c.name), stage->name()));
            const int lowest = lowestInk(page, int(top + content.height()) - 1, lastBaseline);
            const double half = c.layout == PrintPageSettings::kLayout12x1 ? 0.5 : 0.0;
            // The pen's half width under the trough, less the partly inked pixel at its edge.
            const double shallow = lastBaseline - deepestUv(*span, lead, half) * pixPerUv + 0.5;
            const double deep = lastBaseline - deepestUv(*span, lead, 0.0) * pixPerUv + 0.5;
            deepPages += deep - lastBaseline > 40 ? 1 : 0;
            EXPECT_GE(lowest, shallow - kDepthPixels) << c.name << ", " << stage->name().toStdString() << ": "
                                             << (lowest - lastBaseline) / NSMarkerReport::kPixelsPerMm
                                             << " mm below the baseline, the samples reach "
                                             << (deep - lastBaseline) / NSMarkerReport::kPixelsPerMm << " mm";
            EXPECT_LE(lowest, deep + kDepthPixels) << c.name << ", " << stage->name().toStdString();
        }
        EXPECT_GT(deepPages, 0) << c.name << ": no stage page reaches 3.4 mm below its last row's baseline";
    }
}

// The demo's waves stay well inside the strip a row may take (ReportDrawing::traceStrip), and
// under the last row the paper ends first: a row whose wave goes deeper than its strip, here lead
// I dipping to 3 mV under rows of flat leads, is drawn to its depth all the same, through the
// rows under it, by the renderer of the stage pages.
TEST(StagePageRows, AWaveDeeperThanItsRowsStripIsDrawnToItsDepth)
{
    test::qtApp();
    constexpr int kRate = 500;
    constexpr int kDeepUv = -3000;
    constexpr int64_t kLayout = PrintPageSettings::kLayout12x1;
    const QSizeF paperMm(289.01025, 191.97357);
    const QSizeF content =
        UIReportBaseObject::ecgContentSize(UIReportBaseObject::buildBaseImage({}, QStringLiteral("ECG Report"), paperMm).size());
    // A dip of 40 ms each second.
    EcgBatch ecg;
    for (std::vector<int16_t>& lead : ecg)
        lead.assign(10 * kRate, 0);
    for (std::size_t i = 0; i < ecg[0].size(); ++i) {
        const int ms = int(i % kRate) * 1000 / kRate;
        ecg[0][i] = ms < 40 ? int16_t(kDeepUv * (20 - std::abs(ms - 20)) / 20) : 0;
    }
    const QImage page = NSMarkerReport(test::paperSettings(paperMm, kLayout))
                            .createImageWithECGs(ecg, float(kRate), QStringLiteral("Demo amplifier"), content)
                            .convertToFormat(QImage::Format_ARGB32);
    test::keepForLooking(page, QStringLiteral("depth beyond the strip"));
    const float spacing = NSMarkerReport::rowSpacing(kLayout, content.height());
    const qreal baseline = NSMarkerReport::kZeroY + zkECGPath::kRowBaseline * spacing;
    // The flat leads' lines, a pen and its blur either side of their baselines.
    const auto flatRow = [&](int y) {
        for (int row = 1; row < 12; ++row)
            if (std::abs(y - (baseline + row * spacing)) < 4)
                return true;
        return false;
    };
    const int lowest = lowestInk(page, page.height() - 1, baseline, flatRow);
    const double pixPerUv = NSMarkerReport::kGain * NSMarkerReport::kPixelsPerMm / 1000;
    const double deep = baseline - kDeepUv * pixPerUv + 0.5;
    const double strip = ReportDrawing::traceStrip(0, 0, baseline, spacing, pixPerUv * 1000).bottom();
    ASSERT_GT(deep, strip + 4 * kDepthPixels) << "the dip does not leave its strip";
    const auto mm = [&](double y) { return QString::number((y - baseline) / NSMarkerReport::kPixelsPerMm, 'f', 1).toStdString(); };
    EXPECT_NEAR(lowest, deep, kDepthPixels) << "lead I is drawn " << mm(lowest) << " mm below its baseline, its strip ends "
                                            << mm(strip) << " mm and its samples reach " << mm(deep) << " mm below it";
}

class FullLengthReport : public DemoReport, public ::testing::WithParamInterface<ReportCase>
{
protected:
    // Every page of the report in the case's layout, as the report window builds it for print.
    QList<QImage> wholeReport(StressTest* test, QStringList& captions)
    {
        chooseTheWholeReport(GetParam().layout, GetParam().landscape);
        UIReportViewController window(&recording);
        window.setTest(test);
        return window.buildFullReport(&captions);
    }

    QString pageName(qsizetype index, const QString& caption) const
    {
        QString kind = caption.left(24);
        kind.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
        return QStringLiteral("demo_%1_%2_%3").arg(QLatin1String(GetParam().name)).arg(index + 1, 2, 10, QLatin1Char('0')).arg(kind);
    }
};

TEST_P(FullLengthReport, NoTraceOnAnyPageIsDrawnAsABox)
{
    StressTest* test = toReviewOnTheDemo();
    ASSERT_NE(test, nullptr);
    QStringList captions;
    const QList<QImage> pages = wholeReport(test, captions);
    ASSERT_EQ(pages.size(), captions.size());
    // Summary, tabulars, trends, medians, a page per phase and event, and the full disclosure.
    for (const char* kind : {"Summary", "Tabulars", "Trends", "Cycles", "Sit", "Stress 1", "Recovery 3", "3. Max HR",
                             "Disclosure"})
        EXPECT_TRUE(captions.contains(QString::fromLatin1(kind))) << kind << " missing from " << captions.join(u',').toStdString();

    for (qsizetype k = 0; k < pages.size(); ++k) {
        const std::string page = QStringLiteral("page %1 (%2)").arg(k + 1).arg(captions[k]).toStdString();
        test::keepForLooking(pages[k], pageName(k, captions[k]));
        EXPECT_EQ(pages[k].dotsPerMeterX(), kDotsPerMeter) << page;
        if (!kChartPages.contains(captions[k])) {
            EXPECT_GT(test::countColor(pages[k], pages[k].rect(), kTrace, kTraceTolerance), kLeastTraceInk) << page;
        }
        const QList<QRect> boxes = solidBoxes(pages[k]);
        EXPECT_TRUE(boxes.isEmpty()) << page << ": " << boxes.size() << " boxes of trace ink, the first "
                                     << boxText(boxes.value(0)).toStdString();
    }
}

// Each lead's median beat is drawn whole and may run into its neighbours' rows of the cycles page;
// no lead name stands where a beat of its column runs, so that every name reads clear.
TEST_P(FullLengthReport, NoLeadNameStandsWhereAMedianRuns)
{
    StressTest* test = toReviewOnTheDemo();
    ASSERT_NE(test, nullptr);
    QStringList captions;
    const QList<QImage> pages = wholeReport(test, captions);
    UIReportSampleCardiacView cycles;
    cycles.setTest(test, &recording);
    const qsizetype first = captions.indexOf(QStringLiteral("Cycles"));
    ASSERT_GE(first, 0);
    ASSERT_GT(cycles.pageCount(), 0);
    for (int p = 1; p <= cycles.pageCount(); ++p) {
        const QImage& page = pages[first + p - 1];
        test::keepForLooking(page, pageName(first + p - 1, captions[first + p - 1]));
        const QPointF origin(0, UIReportBaseObject::contentTop(page.size()));
        const QList<QRectF> frames = cycles.lowerColumnFrames(p);
        for (int c = 0; c < int(frames.size()); ++c) {
            const QList<UIReportSampleCardiacBottomSTCellView> rows = cycles.lowerRows(p, c);
            const QList<float> tops = UIReportSampleCardiacBottomCellView::rowTops(frames[c].size());
            QList<QLineF> lines;
            for (qsizetype k = 0; k < rows.size(); ++k) {
                const QPolygonF beat = rows[k].traceLine().translated(origin + frames[c].topLeft() + QPointF(0, tops[k]));
                for (qsizetype i = 1; i < beat.size(); ++i)
                    lines.append(QLineF(beat[i - 1], beat[i]));
            }
            for (qsizetype k = 0; k < rows.size(); ++k) {
                const std::string where = QStringLiteral("cycles page %1 column %2 lead %3")
                                              .arg(p).arg(c + 1).arg(Tolvane::leadName(int(k))).toStdString();
                const QRectF name = rows[k].nameBox().translated(origin + frames[c].topLeft() + QPointF(0, tops[k]));
                const auto through = std::count_if(lines.begin(), lines.end(),
                                                   [&name](const QLineF& line) { return ReportDrawing::crosses(line, name); });
                EXPECT_EQ(through, 0) << where << ": " << through << " pieces of a beat run through the name";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, FullLengthReport,
                         ::testing::Values(ReportCase{"ThreeByFourLandscape", PrintPageSettings::kLayout3x4, true},
                                           ReportCase{"TwelveByOnePortrait", PrintPageSettings::kLayout12x1, false}),
                         [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana
