#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/STEvent.h"
#include "app/records/STTopEvent.h"
#include "app/records/StressTestPages.h"
#include "app/report/NSMarkerReport.h"
#include "app/report/UIReportBaseObject.h"
#include "app/report/UIReportECGView.h"
#include "app/report/UIReportMarkView.h"
#include "tests/app/records/RecordsTestSupport.h"
#include "tests/app/report/PageImages.h"
#include "tests/app/report/RecordedReportTest.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

const QSizeF kPortrait(191.97357, 289.01025);
const QSizeF kLandscape(289.01025, 191.97357);

class StageEventPages : public test::Records
{
protected:
    StressTest* recorded(test::RecordedShape shape)
    {
        shape.events = false;
        return test::RecordedTestMaker::make(test::RecordedTestMaker::patient(), files, shape);
    }
    template <typename Event>
    Event* add(Event* event, StressTest* stress, float second)
    {
        event->second = second;
        event->test = stress;
        return event;
    }
    NSStressTestDataManager files;
};

TEST_F(StageEventPages, EventEntriesInPageOrder)
{
    StressTest* stress = recorded({10, 0, 0, {60}, false, 1, false});
    // Added out of page order on purpose.
    MaxHREvent* maximum = add(Patient::createMaxHREvent(), stress, 50);
    stress->maxHREvent = maximum;
    STEvent* st = Patient::createSTEvent();
    st->atSecond = 30;
    st->test = stress;
    add(Patient::createManualEvent(), stress, 20);
    add(Patient::createManualEvent(), stress, 10);
    STTopEvent* top = add(Patient::createTopSTEvent(), stress, 40);
    top->type = 2;
    UIReportMarkView view(test::paperSettings(kPortrait));
    view.setTest(stress, &files);
    QStringList texts;
    for (const NSItemObject& item : view.items())
        texts.append(item.str());
    EXPECT_EQ(texts, (QStringList{"1. Manual", "2. Manual", "3. ST", "4. Max ST Elevation", "5. Max HR"}));
    EXPECT_EQ(view.items()[4].inner(), 4.0f);
    // Every listed event gets a page, whatever its print flag.
    EXPECT_EQ(view.pageCount(), 5);
    EXPECT_EQ(UIReportMarkView::pages(*stress, files).size(), 5);
}

// An event removed while the report is open is neither listed nor printed.
TEST_F(StageEventPages, RemovedEventsLeaveTheListAndThePages)
{
    StressTest* stress = recorded({10, 0, 0, {60}, false, 1, false});
    ManualEvent* first = add(Patient::createManualEvent(), stress, 10);
    add(Patient::createManualEvent(), stress, 20);
    stress->maxHREvent = add(Patient::createMaxHREvent(), stress, 50);
    UIReportMarkView view(test::paperSettings(kPortrait));
    view.setTest(stress, &files);
    ASSERT_EQ(view.pageCount(), 3);
    stress->removeManualEvent(first);
    stress->removeMaxHREvent();
    ASSERT_EQ(view.pageCount(), 1);
    EXPECT_EQ(view.items().first().str(), QStringLiteral("1. Manual"));
    const QImage sheet = UIReportBaseObject::buildBaseImageWithStress(*stress);
    EXPECT_FALSE(view.buildReportWithBaseImage(sheet, 0).isNull());
    EXPECT_TRUE(view.buildReportWithBaseImage(sheet, 1).isNull());
}

TEST_F(StageEventPages, StageEntriesAndPagesForPhasesThatRan)
{
    test::RecordedShape shape;
    shape.warmSeconds = 20;
    shape.deepSeconds = 20;
    shape.stageSeconds = {30, 30};
    StressTest* stress = recorded(shape);
    StressTestLevel* never = stage(stress, 3, QStringLiteral("Stage 3"), 60);
    never->duration_real = 0;
    UIReportECGView view(test::paperSettings(kPortrait));
    view.setTest(stress, &files);
    QStringList texts;
    for (const NSItemObject& item : view.items())
        texts.append(item.str());
    EXPECT_EQ(texts, (QStringList{"Supine", "Warm up", "Breath", "Stage 1", "Recovery 1"}));
    const QImage sheet = UIReportBaseObject::buildBaseImageWithStress(*stress);
    EXPECT_TRUE(view.buildPaperFor(never, sheet).isNull());
    EXPECT_EQ(UIReportECGView::pages(*stress, files).size(), 5);
}

// Two phases of the same name stay apart: an entry stands for its own phase.
TEST_F(StageEventPages, ChoosingAnEntryPicksItsOwnPhase)
{
    test::RecordedShape shape;
    shape.warmSeconds = 20;
    shape.stageSeconds = {30};
    StressTest* stress = recorded(shape);
    stress->warmup()->posture = QStringLiteral("Supine");
    UIReportECGView view(test::paperSettings(kPortrait));
    view.setTest(stress, &files);
    ASSERT_EQ(view.items().size(), 3);
    ASSERT_EQ(view.items()[0].str(), view.items()[1].str());
    ASSERT_TRUE(view.changePreviewReportTo(int(view.items()[1].inner())));
    EXPECT_EQ(view.currentLevel(), stress->warmup());
    ASSERT_TRUE(view.changePreviewReportTo(int(view.items()[0].inner())));
    EXPECT_EQ(view.currentLevel(), stress->staticECG());
    EXPECT_FALSE(view.changePreviewReportTo(3));
    EXPECT_EQ(view.currentLevel(), stress->staticECG());
}

TEST_F(StageEventPages, PageAndPreviewSizes)
{
    StressTest* stress = recorded({10, 0, 0, {30}, false, 1, false});
    struct Case
    {
        QSizeF mm;
        QSizeF preview;
    };
    const Case cases[] = {{kLandscape, {3413.5, 1817.4}}, {kPortrait, {2267.4, 2963.5}}};
    for (const Case& c : cases) {
        UIReportECGView view(test::paperSettings(c.mm));
        view.setTest(stress, &files);
        const QImage preview = view.previewImage();
        EXPECT_NEAR(preview.width(), c.preview.width(), 1);
        EXPECT_NEAR(preview.height(), c.preview.height(), 1);
    }
}

TEST_F(StageEventPages, WarmUpPageEndsAtItsLastSecond)
{
    test::RecordedShape shape;
    shape.warmSeconds = 30;
    shape.stageSeconds = {30};
    StressTest* stress = recorded(shape);
    const PrintPageSettings settings = test::paperSettings(kPortrait);
    UIReportECGView view(settings);
    view.setTest(stress, &files);
    const NSMarkerReport renderer(settings);
    const StressTestPages pages(*stress, files, renderer);
    const QSizeF size(2267.4, 2923.5);
    const QImage page = view.contentFor(stress->warmup(), size);
    // Below the caption block the page is the strip ending at second 29.
    const QRect strip(0, 300, int(size.width()), int(size.height()) - 300);
    const auto at = [&](float second) {
        return pages.buildReportImageAt(second, settings.layout, NSStressTestDataManager::kWarmUp, size).copy(strip);
    };
    EXPECT_EQ(page.copy(strip), at(29));
    EXPECT_NE(page.copy(strip), at(15));
}

} // namespace
} // namespace corvana
