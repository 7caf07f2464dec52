#include "app/monitor/UICurrentHRView.h"
#include "app/monitor/UILevelCellView.h"
#include "ecgtools/controls/UIStandardArrowLabel.h"
#include "tests/app/monitor/ProgressTestSupport.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace corvana {
namespace {

class LiveBar : public test::ProgressBar
{
};

TEST_F(LiveBar, LoadLabelShowsTheDevicesLoadBesideTheNewestMETs)
{
    const struct
    {
        int64_t device;
        const char* text;
        int width;
    } cases[] = {{1, "5.4km/h 12%", 220}, {2, "150w", 106}};
    for (const auto& c : cases) {
        test->device_Type = c.device;
        bar->setCurrentStressTest(test);
        EXPECT_EQ(bar->metArrowLabel(), nullptr);
        appendSeconds(10);
        UIStandardArrowLabel* label = bar->metArrowLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->textLabel()->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(label->width(), c.width);
        const QPointF newest = ProgressCurves::mets(bar->existMETsArray(), bar->curveAxis()).last;
        EXPECT_NEAR(label->geometry().right() + 1, newest.x() - 17, 1.0) << "its tip 17 points left of the point";
        EXPECT_NEAR(label->geometry().center().y() + 0.5, newest.y(), 1.0);
        bar->gotoHome();
        EXPECT_EQ(bar->metArrowLabel(), nullptr);
    }
}

TEST_F(LiveBar, RendersTheRunningTest)
{
    test->predMaxHR = 180;
    bar->setCurrentStressTest(test);
    startExercise();
    for (int s = 0; s < 200; ++s) {
        stress1->duration_real = float(std::min(s + 1, 180));
        bar->appendHR(s < 120 || s > 125 ? 90 + s / 4 : 0, s < 150 ? 97 : 93, std::vector<int16_t>(12, 0), 2.7f,
                      10.0f, -1.0f, -1.0f);
        if (s == 60)
            bar->addAutoSTEvent(QStringLiteral("ST depression"), 30.0f);
        if (s == 90)
            bar->stopSTEvent();
    }
    bar->recordBloodPressure(165.0f, 85.0f, false, true, false);
    bar->addManualEventAction();
    stress1->setState(2);
    stress2->setState(1);
    stress2->duration_real = 20.0f;
    bar->reDrawLevelsViewWithAnimated(false);
    bar->show();
    const QImage image = bar->grab().toImage();
    EXPECT_TRUE(test::saveArtefact(image, QStringLiteral("LiveExercise")));
    // The newest-second line stands at the newest heart rate.
    const int x = int(bar->xOfSecond(199));
    EXPECT_EQ(image.pixelColor(x, 5), QColor(0x17, 0x80, 0x82));
}

} // namespace
} // namespace corvana
