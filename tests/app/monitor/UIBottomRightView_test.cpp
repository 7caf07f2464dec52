#include "app/monitor/UIBottomRightView.h"

#include "app/monitor/ViewLook.h"

#include "tests/app/monitor/MonitorFixture.h"
#include "tests/app/monitor/PanelStandIns.h"

#include <memory>

namespace corvana {
namespace {

using test::MonitorTest;

class STHost : public MonitorTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MonitorTest::SetUp());
        host = std::make_unique<UIBottomRightView>(QRectF(1650.25, 528.5, 1470 * kHalf, 1693 * kHalf), kHalf);
        main = new test::STViewStandIn(journal, QStringLiteral("main"));
        ext = new test::STViewStandIn(journal, QStringLiteral("ext"));
        custom = new test::STViewStandIn(journal, QStringLiteral("custom"));
        selector = new test::LeadSelectorStandIn(journal);
        host->setViews(main, ext, custom, selector);
    }

    // What each view is told for one second, in order.
    static QStringList secondFor(const QString& view, const char* values, const char* slopes, const char* templates,
                                 int z, int j, int jms)
    {
        // The positions come first, so a view already knows z, j and jms when its templates
        // arrive.
        return {view + QStringLiteral(" z %1").arg(z), view + QStringLiteral(" j %1").arg(j),
                view + QStringLiteral(" jms %1").arg(jms), view + QLatin1Char(' ') + QLatin1String(values),
                view + QLatin1Char(' ') + QLatin1String(slopes), view + QLatin1Char(' ') + QLatin1String(templates)};
    }

    QStringList journal;
    std::unique_ptr<UIBottomRightView> host;
    test::STViewStandIn* main = nullptr;
    test::STViewStandIn* ext = nullptr;
    test::STViewStandIn* custom = nullptr;
    test::LeadSelectorStandIn* selector = nullptr;
};

TEST_F(STHost, PlacesItsViews)
{
    // The frame grows to whole pixels: 1650.25 + 735 = 2385.25, so it runs from 1650 to 2386,
    // which is 736 wide.
    EXPECT_EQ(host->geometry(), QRect(1650, 528, 736, 847));
    EXPECT_EQ(main->geometry(), QRect(0, 0, 736, 645));
    // The lower views start 15 pixels below the main one, 645 + 15 = 660, and take the height that
    // is left, 187.
    EXPECT_EQ(ext->geometry(), QRect(0, 660, 736, 847 - 660));
    EXPECT_EQ(custom->geometry(), ext->geometry());
    EXPECT_EQ(selector->geometry(), QRect(678, 15, 43, 535));
    EXPECT_FLOAT_EQ(host->extPointsPerMm(), 15.55f);
}

TEST_F(STHost, HandsEachSecondOnPositionsFirstAndTemplatesLast)
{
    const std::vector<std::vector<int16_t>> templates(12, std::vector<int16_t>(300, 0));
    host->showCurrentTemplates(templates, 120, 150, 60, std::vector<int16_t>(12, -150), std::vector<float>(12, 0.5f));
    // The lead buttons get the levels before any view hears of the second.
    QStringList expected{QStringLiteral("buttons levels")};
    for (const char* view : {"main", "ext", "custom"})
        expected << secondFor(QLatin1String(view), "levels", "slopes", "templates", 120, 150, 60);
    EXPECT_EQ(journal, expected);
}

TEST_F(STHost, ATestIsHandedOnOnceAndNoneClearsEverything)
{
    StressTest* test = newTest(readyPatient());
    host->setCurrentStressTest(test);
    // The same test again must add nothing to the journal.
    host->setCurrentStressTest(test);
    EXPECT_EQ(journal, QStringList({"main test", "ext test", "custom test"}));
    EXPECT_EQ(host->currentStressTest(), test);

    journal.clear();
    // Views without a test also get an empty second with its positions at 0, so nothing of the
    // last one stays on show.
    host->setCurrentStressTest(nullptr);
    QStringList expected{"main no test", "ext no test", "custom no test", "buttons no levels"};
    for (const char* view : {"main", "ext", "custom"})
        expected << secondFor(QLatin1String(view), "no levels", "no slopes", "no templates", 0, 0, 0);
    EXPECT_EQ(journal, expected);
}

TEST_F(STHost, APickSwitchesTheLowerViewsAfterTellingTheOwner)
{
    struct Case
    {
        int64_t lead;
        double extAlpha;
        double customAlpha;
    };
    // Lead 12 brings up ext, the others custom. Lead 0 is a real lead and must not be taken for no
    // choice.
    const Case cases[] = {{5, 0, 1}, {12, 1, 0}, {0, 0, 1}};
    QStringList owner;
    // The owner writes into the journal too; otherwise its place before the main view could not be
    // seen.
    host->setActionHandler([&](int64_t lead) { owner << QStringLiteral("owner %1").arg(lead); journal << owner.last(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lead);
        journal.clear();
        selector->pick(c.lead);
        EXPECT_EQ(journal, QStringList({QStringLiteral("owner %1").arg(c.lead), QStringLiteral("main lead %1").arg(c.lead)}));
        EXPECT_EQ(viewAlpha(ext), c.extAlpha);
        EXPECT_EQ(viewAlpha(custom), c.customAlpha);
    }
    host->setActionHandler({});
    journal.clear();
    // Called directly and with no owner set: the main view and the switch below must work all the
    // same.
    host->changedToLead(12);
    EXPECT_EQ(journal, QStringList({"main lead 12"}));
    EXPECT_EQ(viewAlpha(ext), 1.0);
}

TEST_F(STHost, LooksRightWithOneLeadChosen)
{
    host->setCurrentStressTest(newTest(readyPatient()));
    host->changedToLead(5);
    savePicture(*host, "st_host");
}

} // namespace
} // namespace corvana
