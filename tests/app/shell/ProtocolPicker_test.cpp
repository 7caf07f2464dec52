#include "app/control/StressTestStarter.h"
#include "app/shell/UIProtocolButton.h"
#include "app/shell/UIProtocolListTableViewController.h"
#include "app/shell/UIRampAutoAskViewController.h"

#include <QPushButton>
#include "tests/app/shell/HeardPanels.h"
#include "tests/app/shell/ShellFixture.h"

#include <QListWidget>
#include <QTest>

namespace corvana {
namespace test {

namespace {

class ProtocolPickerTest : public ShellTest
{
protected:
    void useErgometer()
    {
        settings().store().setValue(QStringLiteral("device_last_type"), QStringLiteral("Ergometer"));
        settings().store().setValue(QStringLiteral("device_last_name"), QStringLiteral("ZKBicycle"));
    }
    // Centred to the point: an odd width leaves half a point.
    static void expectCentred(const QWidget* widget, const QWidget* in)
    {
        EXPECT_LE(std::abs(widget->geometry().center().x() - in->width() / 2), 1);
    }

    ViewController& wired()
    {
        ViewController& main = screen();
        main.setLivePanels(&heard);
        return main;
    }
    UIProtocolListTableViewController* openList()
    {
        QTest::mouseClick(screen().protocolSelectButton(), Qt::LeftButton);
        return screen().protocolSelectButton()->list();
    }
    void pick(const QString& name)
    {
        UIProtocolListTableViewController* list = openList();
        ASSERT_NE(list, nullptr);
        const auto found = list->tableView()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        const QRect row = list->tableView()->visualItemRect(found.first());
        QTest::mouseClick(list->tableView()->viewport(), Qt::LeftButton, {}, row.center());
    }

    HeardPanels heard;
};

} // namespace

TEST_F(ProtocolPickerTest, PickingAProtocolLaysItOutWithThePretestAndRecovery)
{
    ViewController& main = wired();
    UIProtocolButton* picker = main.protocolSelectButton();
    EXPECT_EQ(picker->title(), QStringLiteral("Bruce"));
    expectCentred(picker, &main);

    UIProtocolListTableViewController* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->tableView()->currentItem(), nullptr);
    EXPECT_EQ(list->tableView()->currentItem()->text(), QStringLiteral("Bruce"));
    saveScreenshot(list, QStringLiteral("protocol_list"));
    list->close();

    const QString other = picker->availableItems().last().str();
    pick(other);
    EXPECT_EQ(picker->title(), other);
    EXPECT_EQ(heard.layouts, 1);
    EXPECT_EQ(heard.stressRows, int(ProtocolDBManager::share().getStressProtocolDataWithTableName(other).size()));
    EXPECT_EQ(heard.pretestRows, 3);
    EXPECT_GT(heard.recoveryRows, 0);
    expectCentred(picker, &main);
    saveScreenshot(&main, QStringLiteral("main_protocol_picked"));
}

TEST_F(ProtocolPickerTest, DisabledWhileATestRecordsAndOpensNoList)
{
    ViewController& main = wired();
    main.state().systemStartPressedState();
    EXPECT_FALSE(main.protocolSelectButton()->isEnabled());
    QTest::mouseClick(main.protocolSelectButton(), Qt::LeftButton);
    EXPECT_EQ(main.protocolSelectButton()->list(), nullptr);
    main.state().systemInitOrHomeState();
    EXPECT_TRUE(main.protocolSelectButton()->isEnabled());
}

TEST_F(ProtocolPickerTest, ADeviceChangeRebuildsThePickerForTheNewKind)
{
    ViewController& main = wired();
    UIProtocolButton* treadmillPicker = main.protocolSelectButton();
    main.refreshAllViews();
    EXPECT_EQ(main.protocolSelectButton(), treadmillPicker);

    useErgometer();
    // As the settings' Confirm does before it tells the main screen.
    settings().reloadSettingsFromDictionary();
    main.deviceChanged();
    QStringList names;
    for (const NSItemObject& item : main.protocolSelectButton()->availableItems())
        names << item.str();
    EXPECT_TRUE(names.contains(StressTestCreator::kRampAutoName));
    EXPECT_FALSE(names.contains(QStringLiteral("Bruce")));
    EXPECT_EQ(main.protocolSelectButton()->title(), names.first());
    expectCentred(main.protocolSelectButton(), &main);
}

TEST(ProtocolList, HeightFollowsTheRowsUpToItsLimit)
{
    qtApp();
    const std::pair<int, int> cases[] = {{50, 2200}, {3, 170}, {0, 20}};
    for (const auto& [rows, height] : cases) {
        UIProtocolListTableViewController list(1.0f);
        NSItemObjects items;
        for (int i = 0; i < rows; ++i)
            items.append(NSItemObject(QStringLiteral("P%1").arg(i), float(i)));
        list.setAvailableItems(items);
        EXPECT_EQ(list.preferredSize(), QSize(316, height)) << rows;
    }
}

TEST(ProtocolList, SelectsTheCurrentNameWhateverItsCase)
{
    qtApp();
    UIProtocolListTableViewController list(1.0f);
    list.setAvailableItems({NSItemObject(QStringLiteral("Bruce"), 0), NSItemObject(QStringLiteral("RAMP1"), 1)});
    list.setSelectedString(QStringLiteral("ramp1"));
    EXPECT_EQ(list.tableView()->currentRow(), 1);
    list.setSelectedString(QStringLiteral("Naughton"));
    EXPECT_EQ(list.tableView()->currentRow(), -1);
}

TEST_F(ProtocolPickerTest, RampWithoutStoredPowerAsksFirstThenLaysOutTheRamp)
{
    useErgometer();
    wired();
    heard.layouts = 0;
    pick(StressTestCreator::kRampAutoName);
    EXPECT_EQ(heard.layouts, 0);
    ASSERT_TRUE(waitUntil([&] { return screen().rampDialog() && screen().rampDialog()->isVisible(); }));
    QTest::mouseClick(screen().rampDialog()->nextButton(), Qt::LeftButton);

    EXPECT_EQ(heard.layouts, 1);
    EXPECT_EQ(heard.stressRows, -1);
    EXPECT_FLOAT_EQ(QSettings().value(StressTestStarter::kRampPowerKey).toFloat(), 75.0f);
    EXPECT_EQ(QSettings().value(StressTestStarter::kRampDurationKey).toInt(), 15);

    // Stored: a later pick lays the ramp out at once.
    pick(StressTestCreator::kRampAutoName);
    EXPECT_EQ(heard.layouts, 2);
}

} // namespace test
} // namespace corvana
