/*
 * Checks the bottom panel, which holds the live recording view and the review view. Its buttons
 * set speed and gain for both, and its settings decide the layout and the long leads. Most tests
 * build a panel from the fixture's settings, act on it through its buttons or methods, and read
 * the result from the two views. What must outlast the panel is read through a second settings
 * store on the same path, or from a second panel.
 */
#include "app/monitor/UIBottomView.h"

#include "app/monitor/UITopView.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardRateControlButton.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/realtime/UIECGBackgroundView.h"
#include "ecgtools/realtime/UIECGRecordingView.h"
#include "ecgtools/review/UIECGReView.h"
#include "ecgtools/review/UIECGReview3x4Controler.h"

#include "tests/app/monitor/MonitorFixture.h"
#include "tests/app/monitor/PanelStandIns.h"
#include "tests/support/SyntheticEcg.h"

#include <memory>

namespace corvana {
namespace {

using test::MonitorTest;

class BottomPanel : public MonitorTest
{
protected:
    // The panel's design frame at a scale.
    std::unique_ptr<UIBottomView> makePanel(float scale = kHalf)
    {
        return std::make_unique<UIBottomView>(QRectF(0, 0, 3240 * scale, 1693 * scale), *settings, scale);
    }
    // An invalid value removes the key, so a case can test the default with no rest of the case
    // before.
    void store(const char* key, const QVariant& value)
    {
        if (value.isValid())
            settings->setValue(QLatin1String(key), value);
        else
            settings->remove(QLatin1String(key));
    }
};

TEST_F(BottomPanel, SpeedAndGainCycleOnBothViews)
{
    QStringList journal;
    UITopView top(QRectF(0, 0, 2368, 493), kHalf);
    auto& bar = *new test::BarStandIn(journal); // the top panel takes it
    top.setMainProgressView(&bar);
    const auto panel = makePanel(1.0f);
    // No call here joins the bar to the bottom panel, yet once both exist the bar must know how
    // many seconds a review page shows.
    EXPECT_NEAR(bar.reviewDuration, 11.31, 0.01);

    struct Step
    {
        float speed;
        const char* title;
        double seconds;
    };
    // The paper stays 282.75 mm wide, so the seconds follow from the speed: 282.75 / 50 = 5.655
    // and 282.75 / 12.5 = 22.62. The panel starts at 25 mm/s; the fourth click shows that the
    // cycle begins again.
    const Step speeds[] = {{50, "50 mm/s", 5.655}, {12.5f, "12.5 mm/s", 22.62}, {25, "25 mm/s", 11.31},
                           {50, "50 mm/s", 5.655}};
    for (const Step& step : speeds) {
        SCOPED_TRACE(step.title);
        panel->xSpeedButton()->click();
        EXPECT_EQ(panel->recordingECGView()->x_speed(), step.speed);
        EXPECT_EQ(panel->ecgReView()->x_speed(), step.speed);
        EXPECT_EQ(panel->xSpeedButton()->title(), QLatin1String(step.title));
        EXPECT_NEAR(panel->reviewECGSeconds(), step.seconds, 0.01);
        EXPECT_NEAR(bar.reviewDuration, step.seconds, 0.01);
    }
    // From the starting 10 mm/mV three clicks go once round and end where they began.
    const std::pair<float, const char*> gains[] = {{20, "20 mm/mV"}, {5, "5 mm/mV"}, {10, "10 mm/mV"}};
    for (const auto& [gain, title] : gains) {
        panel->yRateButton()->click();
        EXPECT_EQ(panel->recordingECGView()->y_rate(), gain);
        EXPECT_EQ(panel->ecgReView()->y_rate(), gain);
        EXPECT_EQ(panel->yRateButton()->title(), QLatin1String(title));
    }
}

TEST_F(BottomPanel, LayoutAndLongLeadsComeFromTheSettings)
{
    struct Case
    {
        QVariant style;
        QVariant longLead3x4;
        QVariant longLead6x2;
        QVariant reviewLead;
        int64_t expectedStyle;
        const char* expectedLead;
        int64_t expectedReviewLead;
    };
    // An unset style and style 0 both become 3. Style 3 reads the 3x4 key and style 2 the 6x2 key,
    // so the same stored pair gives V5 or aVF. Style 1 uses neither, and an empty or unset name
    // falls back to II. The review's long lead is a number of its own and does not depend on the
    // style.
    const Case cases[] = {
        {QVariant(), QVariant(), QVariant(), QVariant(), 3, "II", 0},
        {0, "V5", "aVF", 4, 3, "V5", 4},
        {3, "", "aVF", QVariant(), 3, "II", 0},
        {2, "V5", "aVF", 10, 2, "aVF", 10},
        {1, "V5", "aVF", QVariant(), 1, "II", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectedStyle);
        // The settings must be stored before the panel is made, since each panel takes its layout
        // from them at the start.
        store("realtime_laststyle", c.style);
        store("realtime_3x4_longlead", c.longLead3x4);
        store("realtime_6x2_longlead", c.longLead6x2);
        store("review_longlead", c.reviewLead);
        const auto panel = makePanel();
        EXPECT_EQ(panel->recordingECGView()->style(), c.expectedStyle);
        EXPECT_EQ(panel->recordingECGView()->long_lead_name(), QLatin1String(c.expectedLead));
        EXPECT_EQ(panel->ecgReView()->style(), c.expectedStyle);
        EXPECT_EQ(panel->ecgReView()->longLead(), c.expectedReviewLead);
    }
}

TEST_F(BottomPanel, BothViewsDrawOnThePaperOfTheGlobalStyle)
{
    const auto panel = makePanel();
    // A style made at the panel's own scale; at another scale the line width could differ.
    const zkStressTestGlobal style(kHalf);
    for (UIECGBackgroundView* paper : {panel->recordingECGView()->backgroundView(), panel->ecgReView()->bgView()}) {
        EXPECT_EQ(paper->bg10mmColor(), style.bg10mmColor());
        EXPECT_EQ(paper->bg1mmColor(), style.bg1mmColor());
        EXPECT_FLOAT_EQ(float(paper->bg5mmWidth()), style.bg5mmWidth());
    }
    EXPECT_FLOAT_EQ(panel->ecgReView()->pix_per_mm(), 10.956f * kHalf);
}

TEST_F(BottomPanel, ALeadPickedInTheSweepIsKeptForItsLayoutOnly)
{
    store("realtime_laststyle", 3);
    const auto panel = makePanel();
    panel->clickedLead(QStringLiteral("V2"));
    EXPECT_EQ(panel->recordingECGView()->long_lead_name(), QStringLiteral("V2"));
    // A new store on the same path proves that the lead was written out, not just held in memory.
    SettingsStore reread(settings->path(), {});
    EXPECT_EQ(reread.value(QStringLiteral("realtime_3x4_longlead")).toString(), QStringLiteral("V2"));

    // Style 1 has no long lead to choose: a pick there must change neither the view nor the lead
    // kept for 3x4.
    panel->setECGStyle(1);
    EXPECT_EQ(panel->recordingECGView()->long_lead_name(), QStringLiteral("II"));
    panel->clickedLead(QStringLiteral("V4"));
    EXPECT_EQ(panel->recordingECGView()->long_lead_name(), QStringLiteral("II"));
    EXPECT_EQ(SettingsStore(settings->path(), {}).value(QStringLiteral("realtime_3x4_longlead")).toString(),
              QStringLiteral("V2"));

    // Going back to 3x4 brings its own lead back, untouched by the pick of V4.
    panel->setECGStyle(3);
    EXPECT_EQ(panel->recordingECGView()->long_lead_name(), QStringLiteral("V2"));
}

TEST_F(BottomPanel, ALongLeadPickedInTheReviewIsKept)
{
    const auto panel = makePanel();
    // A tap on lead V2's trace in the review's 3x4 layout.
    panel->ecgReView()->control3x4()->handler()(7);
    EXPECT_EQ(panel->ecgReView()->longLead(), 7);
    EXPECT_EQ(SettingsStore(settings->path(), {}).value(QStringLiteral("review_longlead")).toLongLong(), 7);
    // A second panel on the same settings must start with the lead picked in the first.
    EXPECT_EQ(makePanel()->ecgReView()->longLead(), 7);
}

TEST_F(BottomPanel, ArrowsStepTheReviewThroughTheOwnersHandler)
{
    const auto panel = makePanel();
    // With no handler set yet, a click must do nothing; the list of steps below starts with the
    // second click.
    panel->nextButton()->click();
    std::vector<float> steps;
    panel->setMoveHandler([&](float step) { steps.push_back(step); });
    panel->nextButton()->click();
    panel->preButton()->click();
    EXPECT_EQ(steps, (std::vector<float>{1.0f, -1.0f}));
    // As a child of the review view, the button is shown and hidden together with it.
    EXPECT_EQ(panel->nextButton()->parentWidget(), panel->ecgReView());
}

TEST_F(BottomPanel, ReviewStateIsReadFromTheReviewViewsVisibility)
{
    const auto panel = makePanel();
    // -1 stands for no review on show.
    EXPECT_EQ(panel->endReviewingSeconds(), -1.0f);
    EXPECT_TRUE(panel->showingRecordingECGView());
    panel->ecgReView()->setEndECGSeconds(42.5f);
    panel->showReview(true);
    EXPECT_EQ(panel->endReviewingSeconds(), 42.5f);
    EXPECT_FALSE(panel->showingRecordingECGView());
    panel->showReview(false);
    // The end second set above is not asked for again once the review is hidden, so -1 returns
    // without a reset.
    EXPECT_EQ(panel->endReviewingSeconds(), -1.0f);
}

TEST_F(BottomPanel, LooksRightLiveAndInReview)
{
    store("realtime_laststyle", 3);
    const auto panel = makePanel();
    // Taken before any samples are given, so it shows the live side with empty paper.
    savePicture(*panel, "bottom_panel_live");

    constexpr int kRate = 500;
    const test::SyntheticEcg ecg = test::makeSyntheticEcg(kRate, 12, 0.8);
    EcgBatch batch;
    // Every third lead, from index 2 on, is turned over at half height: a sample of 1000 becomes
    // -500. That makes leads that land in the wrong place easier to spot in the picture.
    for (std::size_t lead = 0; lead < batch.size(); ++lead)
        for (double uv : ecg.samples)
            batch[lead].push_back(static_cast<int16_t>(uv * (lead % 3 == 2 ? -0.5 : 1.0)));
    // Rate and samples are set before the drawing, which works from both.
    panel->ecgReView()->setECG_rate(kRate);
    panel->ecgReView()->setEcgsArray(batch);
    panel->showReview(true);
    panel->ecgReView()->drawECG();
    savePicture(*panel, "bottom_panel_review");
}

} // namespace
} // namespace corvana
