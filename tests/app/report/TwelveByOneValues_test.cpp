// The ST values of the 12x1 ECG pages of the demo patient's whole test, printed at 300 dpi:
// each lead's level and slope stand in that lead's own row, and no trace runs through them.
#include "app/report/NSMarkerReport.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportECGView.h"
#include "app/report/UIReportMarkView.h"
#include "ecgtools/review/zkECGPath.h"
#include "ecgtools/util/Tolvane.h"
#include "tests/app/control/DemoBruceRun.h"
#include "tests/app/report/InkClusters.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

constexpr QRgb kTrace = 0x1f3b4d;
constexpr QRgb kText = 0x294559;
constexpr QRgb kFinestGrid = 0xebecf0;
// Fully inked trace pixels; text pixels that are mostly ink.
constexpr int kTraceTolerance = 3;
constexpr int kTextTolerance = 12;
// The two lines of one value are this close; the values of two rows never are.
constexpr int kLineLink = 16;
// Fewer text pixels than a digit holds are a trace's edge, not a value.
constexpr int kFewestValuePixels = 40;

struct PaperCase
{
    const char* name;
    QSizeF paperMm;
    uint32_t stUnit;
};

const PaperCase kPapers[] = {{"landscape, mm", QSizeF(289.01025, 191.97357), PrintPageSettings::kSTUnitMm},
                             {"portrait, mV", QSizeF(191.97357, 289.01025), 3}};

// One printed ECG page and where its renderer's content lies on it.
struct PrintedPage
{
    QString name;
    QImage image;
    qreal contentHeight = 0;
};

bool traceAt(const QImage& page, int x, int y)
{
    return page.rect().contains(x, y) && test::near(page.pixel(x, y), kTrace, kTraceTolerance);
}

bool traceWithin(const QImage& page, int x, int y, int reach)
{
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
            if (traceAt(page, x + dx, y + dy))
                return true;
    return false;
}

int count(const QRect& box, const std::function<bool(int, int)>& picked)
{
    int found = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            found += picked(x, y) ? 1 : 0;
    return found;
}

// What is wrong with the values of one page, lead by lead; empty when nothing is.
QStringList valueFaults(const PrintedPage& printed)
{
    const QImage& page = printed.image;
    const int top = int(UIReportBaseObject::contentTop(page.size()));
    const qreal spacing = NSMarkerReport::rowSpacing(PrintPageSettings::kLayout12x1, printed.contentHeight);
    const qreal firstRow = top + NSMarkerReport::kZeroY;
    // Right of the lead names and their pulses, above the caption.
    const int left = int(NSMarkerReport::kZeroX + 6 * NSMarkerReport::kPixelsPerMm);
    const int bottom = top + int(NSMarkerReport::captionRect(QSizeF(page.width(), printed.contentHeight)).top());
    const QRect rows(left, int(firstRow), page.width() - left, bottom - int(firstRow));
    const auto text = [&](int x, int y) {
        return test::near(page.pixel(x, y), kText, kTextTolerance) && !traceWithin(page, x, y, 2);
    };
    QList<test::InkCluster> values;
    for (const test::InkCluster& cluster : test::inkClusters(page, rows, text, kLineLink))
        if (cluster.pixels >= kFewestValuePixels)
            values.append(cluster);
    if (values.size() != zkECGPath::kLeadCount)
        return {QStringLiteral("%1 value blocks instead of 12").arg(values.size())};
    QStringList faults;
    for (int k = 0; k < zkECGPath::kLeadCount; ++k) {
        const QRect box = values[k].box.adjusted(-1, -1, 1, 1);
        const QString where = QStringLiteral("%1 at (%2, %3) %4x%5: ")
                                  .arg(Tolvane::leadName(k))
                                  .arg(box.x())
                                  .arg(box.y())
                                  .arg(box.width())
                                  .arg(box.height());
        const qreal rowTop = firstRow + k * spacing;
        if (box.top() < rowTop || box.bottom() > rowTop + spacing)
            faults << where + QStringLiteral("outside its row %1 to %2").arg(rowTop).arg(rowTop + spacing);
        const int traced = count(box, [&](int x, int y) { return traceAt(page, x, y); });
        if (traced > 0)
            faults << where + QStringLiteral("%1 trace pixels").arg(traced);
        // Paper that shows through: no box is laid under the text.
        if (count(box, [&](int x, int y) { return test::near(page.pixel(x, y), kFinestGrid, 2); }) == 0)
            faults << where + QStringLiteral("on a box that hides the paper");
    }
    return faults;
}

class TwelveByOneValues : public test::DemoBruceRun
{
protected:
    // Every stage and event page of the test on that paper, 12x1 with the ST column.
    QList<PrintedPage> pages(StressTest& stress, const PaperCase& paper)
    {
        PrintPageSettings settings = test::paperSettings(paper.paperMm);
        settings.stUnit = paper.stUnit;
        const QImage base = UIReportBaseObject::buildBaseImage({}, QStringLiteral("ECG Report"), paper.paperMm);
        const qreal top = UIReportBaseObject::contentTop(base.size());
        QList<PrintedPage> printed;
        UIReportECGView stages(settings);
        stages.setTest(&stress, &recording);
        for (const StoredObject* level : UIReportECGView::levels(stress))
            printed.append({QStringLiteral("stage page %1").arg(printed.size() + 1), stages.buildPaperFor(level, base),
                            UIReportBaseObject::ecgContentSize(base.size()).height()});
        UIReportMarkView events(settings);
        events.setTest(&stress, &recording);
        for (int i = 0; i < events.pageCount(); ++i)
            printed.append({QStringLiteral("event page %1").arg(i + 1), events.buildReportWithBaseImage(base, i),
                            base.height() - top - UIReportMarkView::kCaptionReserve});
        return printed;
    }
};

TEST_F(TwelveByOneValues, EachLeadsValuesStandInItsOwnRowOnNoTrace)
{
    StressTest* stress = toReviewOnTheDemo();
    ASSERT_NE(stress, nullptr);
    for (const PaperCase& paper : kPapers) {
        const QList<PrintedPage> printed = pages(*stress, paper);
        // The resting page, three stages, three minutes of recovery and the events.
        ASSERT_GE(printed.size(), 7) << paper.name;
        for (const PrintedPage& page : printed) {
            test::keepForLooking(page.image, QStringLiteral("values %1 %2").arg(QLatin1String(paper.name), page.name));
            const QStringList faults = valueFaults(page);
            EXPECT_TRUE(faults.isEmpty()) << paper.name << ", " << page.name.toStdString() << ":\n  "
                                          << faults.join(QStringLiteral("\n  ")).toStdString();
        }
    }
}

} // namespace
} // namespace corvana
