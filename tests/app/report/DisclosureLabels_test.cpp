// The labels of the full-disclosure page of the demo patient's whole test, printed at 300 dpi:
// every phase name and start time reads on its own, and each kind stands alike by its line.
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportPanoContentView.h"
#include "app/report/UIReportPanoView.h"
#include "tests/app/control/DemoBruceRun.h"
#include "tests/app/report/InkClusters.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace corvana {
namespace {

constexpr QRgb kLabelInk = 0x294559;
// Label pixels that are mostly ink.
constexpr int kInkTolerance = 60;
// Less paper than this between two labels and they read as one.
constexpr int kLeastGap = 6;
// How far alike labels may stand from alike places, in pixels.
constexpr double kAlike = 1.5;

struct PaperCase
{
    const char* name;
    QSizeF paperMm;
};

const PaperCase kPapers[] = {{"landscape", QSizeF(289.01025, 191.97357)}, {"portrait", QSizeF(191.97357, 289.01025)}};

class DisclosureLabels : public test::DemoBruceRun
{
};

TEST_F(DisclosureLabels, EachLabelStandsApartAndAlikeByItsLine)
{
    StressTest* stress = toReviewOnTheDemo();
    ASSERT_NE(stress, nullptr);
    for (const PaperCase& paper : kPapers) {
        SCOPED_TRACE(paper.name);
        PrintPageSettings settings;
        settings.paperMm = paper.paperMm;
        UIReportPanoView view(settings, 1);
        view.setTest(stress, &recording);
        const QImage page = view.buildReportWithBaseImage(
            UIReportBaseObject::buildBaseImage({}, QStringLiteral("Report"), paper.paperMm), 1, 1);
        test::keepForLooking(page, QStringLiteral("disclosure labels %1").arg(QLatin1String(paper.name)));
        const UIReportPanoContentView& content = view.panoContentView();
        const int top = int(UIReportBaseObject::contentTop(page.size()));

        // The labels' own column: left of the traces, under the title band.
        const QRect column(int(UIReportPanoContentView::kLabelLeftSpace) - 2,
                           top + int(UIReportPanoContentView::kTitleHeight) + 2,
                           int(UIReportPanoContentView::kLeftSpace - UIReportPanoContentView::kLabelLeftSpace),
                           int(content.size().height() - UIReportPanoContentView::kTitleHeight) - 4);
        const QList<test::InkCluster> labels = test::inkClusters(
            page, column, [&](int x, int y) { return test::near(page.pixel(x, y), kLabelInk, kInkTolerance); },
            kLeastGap);

        // Top down: a phase's name, then its lines' start times.
        struct Expected
        {
            QString text;
            float baseline;
        };
        QList<Expected> expected;
        for (const UIReportPanoContentView::Line& line : content.lines()) {
            if (!line.name.isEmpty())
                expected.append({line.name, top + line.y});
            expected.append({line.time, top + line.y});
        }
        ASSERT_EQ(labels.size(), expected.size()) << "labels that run into each other read as one";

        QStringList crowded;
        QStringList unlike;
        std::optional<double> timeOffset;
        std::optional<double> nameOffset;
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const QRect box = labels[i].box;
            const QString& text = expected[i].text;
            const int gap = i > 0 ? box.top() - labels[i - 1].box.bottom() - 1 : kLeastGap;
            if (gap < kLeastGap)
                crowded << QStringLiteral("%1 %2 px under %3").arg(text).arg(gap).arg(expected[i - 1].text);
            const bool time = i + 1 == labels.size() || expected[i + 1].baseline != expected[i].baseline;
            // Times by the middle of their digits, names by the top of their capitals.
            const double offset = time ? box.center().y() - expected[i].baseline : box.top() - expected[i].baseline;
            std::optional<double>& alike = time ? timeOffset : nameOffset;
            if (!alike)
                alike = offset;
            if (std::abs(offset - *alike) > kAlike)
                unlike << QStringLiteral("%1 at %2 px from its line, the first of its kind at %3")
                              .arg(text)
                              .arg(offset, 0, 'f', 1)
                              .arg(*alike, 0, 'f', 1);
        }
        EXPECT_TRUE(crowded.isEmpty()) << crowded.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(unlike.isEmpty()) << unlike.size() << " labels, the first: " << unlike.value(0).toStdString();
    }
}

} // namespace
} // namespace corvana
