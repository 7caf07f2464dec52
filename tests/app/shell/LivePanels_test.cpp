// The live screen's left panel, ST trend strip, hold button and treadmill read-outs, pressed and
// typed through their own widgets on the real main screen during a test's resting ECG.
#include "app/control/DoubleTapButton.h"
#include "app/control/UITreadmillControlView.h"
#include "app/control/zkDeviceControllerView.h"
#include "app/monitor/UIBPTextField.h"
#include "app/monitor/UILeftView.h"
#include "app/monitor/UITopView.h"
#include "app/monitor/ViewLook.h"
#include "app/records/BPResult.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/shell/LiveScreen.h"
#include "app/shell/UIStartControlButton.h"
#include "app/shell/UIStartControlView.h"
#include "app/stview/STPanelViews.h"
#include "app/stview/UILeadControlView.h"
#include "app/stview/UIST2AllView.h"
#include "app/stview/UIST2LeadView.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/OpenAlerts.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <string>

namespace corvana {
namespace test {

namespace {

const QColor kValueTeal(0x52, 0xb6, 0xb8);
const QColor kTextColour(0x29, 0x45, 0x59);
const QColor kManualTeal(0x17, 0xb1, 0xb1);

// Pixels of a colour, give or take antialiasing, where a panel paints `area` of its own.
int inkOf(QWidget* panel, const QRect& area, const QColor& colour)
{
    const QImage image = panel->grab(area).toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) < 40)
                ++count;
        }
    return count;
}

class LivePanelsTest : public ShellTest
{
protected:
    // A ready patient's test in its resting ECG; the window active so typed keys follow the focus.
    ViewController& resting()
    {
        ViewController& main = screen();
        main.newSchemeActionWithPatient(readyPatient());
        click(main.startControlView()->startButton());
        main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main, kUserWaitMs)) << "the main window becomes active";
        return main;
    }

    // The exercise's top panel: the hold button and the treadmill panel shown.
    UITreadmillControlView* treadmillShown(ViewController& main)
    {
        main.live().top().stressIntoRunningStage();
        for (auto* panel : main.live().top().findChildren<UITreadmillControlView*>())
            if (panel->isVisible())
                return panel;
        return nullptr;
    }

    void typePressure(UILeftView& left, const QString& systolic, const QString& diastolic)
    {
        click(left.systolicField());
        ASSERT_TRUE(waitUntil([&] { return left.systolicField()->hasFocus(); })) << "the systolic field takes the keys";
        QTest::keyClicks(left.systolicField(), systolic);
        QTest::keyClick(left.systolicField(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return left.diastolicField()->hasFocus(); })) << "return moves on";
        QTest::keyClicks(left.diastolicField(), diastolic);
        QTest::keyClick(left.diastolicField(), Qt::Key_Return);
    }

    void pickLead(ViewController& main, int lead)
    {
        StandardStateButton* button = main.live().stViews().leadControlView()->buttonForLead(lead);
        click(button);
    }
};

} // namespace

// The idle entry fields lie over the value labels: the typed pressure must show through them.
TEST_F(LivePanelsTest, ATypedPressureShowsInTheLeftPanel)
{
    ViewController& main = resting();
    UILeftView& left = main.live().left();
    const QRect systolic = left.systolicLabel()->geometry();
    const QRect diastolic = left.diastolicLabel()->geometry();

    click(left.systolicField());
    ASSERT_TRUE(waitUntil([&] { return left.systolicField()->hasFocus(); }));
    QTest::keyClicks(left.systolicField(), QStringLiteral("150"));
    // While typing both fields are white over the labels: the diastolic "--" is hidden.
    for (UIBPTextField* field : {left.systolicField(), left.diastolicField()}) {
        EXPECT_EQ(field->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_TRUE(field->autoFillBackground());
    }
    // The right half, where the right-aligned "--" stands clear of the request button.
    const QRect diastolicValue(diastolic.center().x(), diastolic.y(), diastolic.width() / 2, diastolic.height());
    ASSERT_GT(inkOf(left.diastolicLabel(), diastolicValue.translated(-diastolic.topLeft()), kValueTeal), 0);
    EXPECT_EQ(inkOf(&left, diastolicValue, kValueTeal), 0) << "the label's value shows through a field being edited";
    EXPECT_GT(inkOf(&left, systolic, kValueTeal), 0) << "the typed digits show";
    QTest::keyClick(left.systolicField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return left.diastolicField()->hasFocus(); }));
    QTest::keyClicks(left.diastolicField(), QStringLiteral("90"));
    QTest::keyClick(left.diastolicField(), Qt::Key_Return);

    ASSERT_EQ(left.systolicLabel()->text(), QStringLiteral("150"));
    ASSERT_EQ(left.diastolicLabel()->text(), QStringLiteral("90"));
    EXPECT_TRUE(left.systolicField()->text().isEmpty());
    // The labels as painted alone against the panel as painted with the idle fields over them.
    for (QLabel* label : {left.systolicLabel(), left.diastolicLabel()}) {
        const int own = inkOf(label, label->rect(), kValueTeal);
        ASSERT_GT(own, 50) << label->text().toStdString();
        EXPECT_GE(inkOf(&left, label->geometry(), kValueTeal), own * 9 / 10)
            << label->text().toStdString() << " is hidden by its entry field";
    }
    main.state().endButtonAction();
}

using PatientsWhole = LivePanelsTest;

// Typed in one go, a fourth digit starts the diastolic value: the whole pressure reaches the
// resting ECG's record and the panel.
TEST_F(PatientsWhole, APressureTypedWithoutASlashIsRecordedWhole)
{
    ViewController& main = resting();
    UILeftView& left = main.live().left();
    click(left.systolicField());
    ASSERT_TRUE(waitUntil([&] { return left.systolicField()->hasFocus(); }));
    for (const char key : std::string("14886")) {
        QWidget* field = QApplication::focusWidget();
        ASSERT_TRUE(field == left.systolicField() || field == left.diastolicField()) << "typing '" << key << "'";
        QTest::keyClick(field, key);
    }
    ASSERT_TRUE(left.diastolicField()->hasFocus());
    QTest::keyClick(left.diastolicField(), Qt::Key_Return);
    EXPECT_TRUE(closeAlerts().isEmpty());
    EXPECT_EQ(left.systolicLabel()->text(), QStringLiteral("148"));
    EXPECT_EQ(left.diastolicLabel()->text(), QStringLiteral("86"));
    const BPResult* stored = main.currentTest()->staticECG()->bpResult();
    ASSERT_NE(stored, nullptr) << "the resting ECG keeps the typed pressure";
    EXPECT_EQ(stored->systolic(), 148.0f);
    EXPECT_EQ(stored->diastolic(), 86.0f);
    main.state().endButtonAction();
}

// "All" shows the all-leads strip; any lead shows the one-lead strip on that lead.
TEST_F(LivePanelsTest, TheTrendStripFollowsTheLeadSelector)
{
    ViewController& main = resting();
    UIST2AllView* all = main.live().stViews().stAllView();
    UIST2LeadView* one = main.live().stViews().stLeadView();
    ASSERT_EQ(one->nameLabel()->text(), QStringLiteral("ST (V5)"));
    const struct
    {
        int lead;
        bool allShown;
        const char* title;
    } cases[] = {{12, true, nullptr}, {0, false, "ST (I)"}, {7, false, "ST (V2)"}, {12, true, nullptr},
                 {5, false, "ST (aVF)"}, {11, false, "ST (V6)"}};
    for (const auto& c : cases) {
        pickLead(main, c.lead);
        EXPECT_EQ(viewAlpha(all), c.allShown ? 1 : 0) << c.lead;
        EXPECT_EQ(viewAlpha(one), c.allShown ? 0 : 1) << c.lead;
        if (c.title) {
            EXPECT_EQ(one->currentLead(), c.lead);
            EXPECT_EQ(one->nameLabel()->text(), QString::fromLatin1(c.title));
        }
    }
    main.state().endButtonAction();
}

// Holding shows the pressed picture and the load panel's manual state: teal values, live steps.
TEST_F(LivePanelsTest, HoldShowsItsSelectedLookAndTheLoadPanelsManualState)
{
    ViewController& main = resting();
    UITreadmillControlView* treadmill = treadmillShown(main);
    ASSERT_NE(treadmill, nullptr) << "the test of the Bruce protocol runs on a treadmill";
    StandardStateButton* hold = main.live().top().frozenButton();
    const QImage released = hold->grab().toImage();
    const auto stepButtons = treadmill->findChildren<QPushButton*>();

    click(hold);
    ASSERT_TRUE(hold->isSelected());
    EXPECT_NE(hold->grab().toImage(), released) << "the held button looks as before";
    EXPECT_TRUE(treadmill->frozen());
    for (QLabel* value : {treadmill->speedLabel(), treadmill->slopeLabel()})
        EXPECT_EQ(value->palette().color(QPalette::WindowText), kManualTeal);
    int enabled = 0;
    for (QPushButton* button : stepButtons)
        enabled += button->isEnabled() && static_cast<QObject*>(button) != treadmill->stopButton();
    EXPECT_EQ(enabled, 4) << "speed and grade steps";

    click(hold);
    EXPECT_FALSE(hold->isSelected());
    EXPECT_EQ(hold->grab().toImage(), released);
    EXPECT_EQ(treadmill->speedLabel()->palette().color(QPalette::WindowText), kTextColour);
    main.state().endButtonAction();
}

// The device's speed and grade are read in the palette's text colour, whole, not a faded teal.
TEST_F(LivePanelsTest, TreadmillReadOutsUseThePalettesTextColour)
{
    ViewController& main = resting();
    UITreadmillControlView* treadmill = treadmillShown(main);
    ASSERT_NE(treadmill, nullptr);
    main.live().top().letCurrentSpeed(12.7f);
    main.live().top().letCurrentSlope(12.5f);
    ASSERT_EQ(treadmill->speedLabel()->text(), QStringLiteral("12.70km/h"));
    ASSERT_EQ(treadmill->slopeLabel()->text(), QStringLiteral("12.5%"));
    for (QLabel* value : {treadmill->speedLabel(), treadmill->slopeLabel()}) {
        const QColor colour = value->palette().color(QPalette::WindowText);
        EXPECT_EQ(colour, kTextColour) << value->text().toStdString();
        EXPECT_GT(inkOf(value, value->rect(), kTextColour), 5) << value->text().toStdString();
        // Whole, and clear of the step buttons beside it.
        const int textRight = value->x() + value->fontMetrics().horizontalAdvance(value->text());
        EXPECT_LE(textRight, value->x() + value->width()) << value->text().toStdString() << " is cut";
        for (const QPushButton* step : value->parentWidget()->findChildren<QPushButton*>())
            EXPECT_LE(textRight, step->x()) << value->text().toStdString() << " runs under a step button";
    }
    main.state().endButtonAction();
}

// One tap on STOP changes nothing on the device but shows at once, on the button and under it,
// that a second tap stops the treadmill; both go after the double-tap interval, and a double tap
// still stops.
TEST_F(LivePanelsTest, OneTapOnStopShowsThatASecondTapStops)
{
    ViewController& main = resting();
    UITreadmillControlView* treadmill = treadmillShown(main);
    ASSERT_NE(treadmill, nullptr);
    DoubleTapButton* stop = treadmill->stopButton();
    const auto moving = [&main] {
        const auto points = main.devices().schedule();
        return std::any_of(points.begin(), points.end(), [](const auto& p) { return p.targetSpeed > 0.0f; });
    };
    main.devices().letSpeed(6.0f, 2.0f, 120.0f);
    ASSERT_TRUE(moving());
    QSignalSpy stops(stop, &DoubleTapButton::doubleTapped);
    const QImage idle = stop->grab().toImage();

    click(stop);
    EXPECT_TRUE(stop->armed());
    EXPECT_FALSE(stop->grab().toImage() == idle) << "the tapped button looks as before";
    ASSERT_TRUE(stop->hint()->isVisible()) << "no word that a second tap stops";
    EXPECT_EQ(stop->hint()->text(), QStringLiteral("Press STOP again to stop the treadmill"));
    const QRect button(stop->mapToGlobal(QPoint(0, 0)), stop->size());
    EXPECT_GE(stop->hint()->geometry().top(), button.bottom()) << "the hint covers the button";
    EXPECT_EQ(stop->hint()->geometry().right(), button.right()) << "the hint stands beside the button";
    EXPECT_TRUE(moving()) << "one tap stopped the treadmill";
    EXPECT_EQ(stops.count(), 0);

    EXPECT_TRUE(waitUntil([&] { return !stop->armed(); }, kUserWaitMs)) << "the button stays armed";
    EXPECT_FALSE(stop->hint()->isVisible());
    EXPECT_TRUE(stop->grab().toImage() == idle) << "the armed look stays";

    QTest::mouseDClick(stop, Qt::LeftButton);
    EXPECT_EQ(stops.count(), 1);
    EXPECT_FALSE(moving()) << "a double tap leaves the treadmill's ramp planned";
    EXPECT_TRUE(waitUntil([&] { return !stop->hint()->isVisible(); }, kUserWaitMs));
    main.state().endButtonAction();
}

class LivePanelsLook : public LivePanelsTest, public ::testing::WithParamInterface<int>
{
};

// A typed pressure, a held stage and the strip on "All", then on V2, at each window width.
TEST_P(LivePanelsLook, TheLiveScreenAtEachWidth)
{
    screenWidth = GetParam();
    ViewController& main = resting();
    UILeftView& left = main.live().left();
    typePressure(left, QStringLiteral("150"), QStringLiteral("90"));
    ASSERT_EQ(left.systolicLabel()->text(), QStringLiteral("150"));
    ASSERT_NE(treadmillShown(main), nullptr);
    main.live().top().letCurrentSpeed(5.4f);
    main.live().top().letCurrentSlope(12.0f);
    click(main.live().top().frozenButton());
    const QString width = QString::number(GetParam());
    pickLead(main, 12);
    EXPECT_TRUE(main.live().stViews().stAllView()->isVisible());
    saveScreenshot(&main, QStringLiteral("live_panels_all_") + width);
    pickLead(main, 7);
    EXPECT_EQ(main.live().stViews().stLeadView()->nameLabel()->text(), QStringLiteral("ST (V2)"));
    saveScreenshot(&main, QStringLiteral("live_panels_v2_") + width);
    main.state().endButtonAction();
}

// A tap on STOP at each window width: the hint stands whole inside the window, its text whole
// in it. The picture shows the armed button with its hint over the screen.
TEST_P(LivePanelsLook, TheArmedStopAndItsHintAtEachWidth)
{
    screenWidth = GetParam();
    ViewController& main = resting();
    UITreadmillControlView* treadmill = treadmillShown(main);
    ASSERT_NE(treadmill, nullptr);
    DoubleTapButton* stop = treadmill->stopButton();
    click(stop);
    ASSERT_TRUE(stop->hint()->isVisible());
    const QRect hint = stop->hint()->geometry();
    const QRect window(main.mapToGlobal(QPoint(0, 0)), main.size());
    EXPECT_TRUE(window.contains(hint)) << "the hint is cut by the window's edge";
    EXPECT_TRUE(textFitsLabel(stop->hint(), stop->hint()->text())) << "the hint's text is cut";
    QImage look = main.grab().toImage();
    QPainter(&look).drawPixmap(hint.topLeft() - window.topLeft(), stop->hint()->grab());
    QDir().mkpath(QStringLiteral("screenshots"));
    look.save(QStringLiteral("screenshots/live_stop_armed_%1.png").arg(GetParam()));
    main.state().endButtonAction();
}

INSTANTIATE_TEST_SUITE_P(Widths, LivePanelsLook, ::testing::Values(1366, 1920, 2560));

} // namespace test
} // namespace corvana
