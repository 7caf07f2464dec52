#include "protocolui/ZKEditProtocolView.h"

#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardBlockView.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "protocolui/EditorColors.h"
#include "protocolui/LanguageManager.h"
#include "tests/protocolui/EditorTestSupport.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace corvana {
namespace {

using test::stageRow;

// The panel as the settings screen makes it: 1500 by 1260 design units at its scale.
class EditorPanel : public test::EditorTest
{
protected:
    std::unique_ptr<ZKEditProtocolView> panel(DeviceType type, float scale = 0.5f, bool isMile = false)
    {
        return std::make_unique<ZKEditProtocolView>(QRect(0, 0, qRound(1500 * scale), qRound(1260 * scale)), scale,
                                                    type, isMile);
    }

    ProtocolElements ergometerSteps(std::initializer_list<float> watts)
    {
        ProtocolElements rows;
        for (float w : watts)
            rows.append(stageRow(DeviceType::Ergometer, int(rows.size()) + 1, 180, w));
        return rows;
    }
};

TEST_F(EditorPanel, MakingAPanelSetsTheEditorsScaleMileFlagAndDevice)
{
    const auto treadmill = panel(DeviceType::Treadmill, 0.75f, true);
    EXPECT_DOUBLE_EQ(ProtocolEditorState::scale(), 0.75);
    EXPECT_TRUE(ProtocolEditorState::isMile());
    EXPECT_EQ(db().currentDeviceType(), DeviceType::Treadmill);
    EXPECT_EQ(treadmill->defaultOption(), (QStringList{"Pretest", "Bruce", "Default"}));

    // The latest panel wins.
    const auto ergometer = panel(DeviceType::Ergometer);
    EXPECT_DOUBLE_EQ(ProtocolEditorState::scale(), 0.5);
    EXPECT_FALSE(ProtocolEditorState::isMile());
    EXPECT_EQ(db().currentDeviceType(), DeviceType::Ergometer);
    EXPECT_EQ(ergometer->defaultOption(), (QStringList{"Pretest", "25 W / 2 min", "Default"}));
    EXPECT_FLOAT_EQ(ergometer->weight(), 70.0f);
}

TEST_F(EditorPanel, ThePretestBlockShowsTheChoiceAndTheStoredTimes)
{
    const auto view = panel(DeviceType::Treadmill);
    EXPECT_EQ(view->pretestBgView()->geometry(), QRect(0, -10, 750, 200));
    EXPECT_EQ(view->pretestBgView()->blockName(), localized("pretest"));
    EXPECT_EQ(view->pretestPullView()->title(), "Pretest");
    EXPECT_EQ(view->pretestPullView()->geometry(), QRect(104, 53, 90, 28));
    EXPECT_EQ(view->pretestPullView()->availableItems(), NSItemObjects{NSItemObject("Pretest", 0)});

    // The stored seconds of rest, deep breathing and warm-up fill the line.
    QString expected = localized("rest_info");
    expected.replace("@1", "30").replace("@2", "60").replace("@3", "60");
    EXPECT_EQ(view->pretestInfoLab()->text(), expected);
}

TEST_F(EditorPanel, SummaryLinesComeFromTheDatabase)
{
    const auto treadmill = panel(DeviceType::Treadmill);
    QLabel line;
    StandardStateButton remove(QRectF(0, 0, 90, 28));
    treadmill->refreshInfoLine(&line, &remove, "Bruce");
    EXPECT_EQ(line.text(), "Max.METs:19.4, 9.7km/h, 22.0grade, 7stages, 21min");
    // A built-in protocol stays: its Delete title is dimmed.
    EXPECT_NEAR(remove.titleColor(ControlState::Normal).alphaF(), 0.5, 0.01);
    EXPECT_EQ(remove.titleColor(ControlState::Normal).rgb(), EditorColors::color(EditorColors::ControlText).rgb());

    const auto ergometer = panel(DeviceType::Ergometer);
    ASSERT_EQ(db().saveProtocol("Clinic steps", ergometerSteps({50, 100, 150}), ProtocolKind::Stress),
              ProtocolDBResult::Success);
    ergometer->refreshInfoLine(&line, &remove, "Clinic steps");
    EXPECT_EQ(line.text(), "Max.METs:8.3, 150.0W, 3stages, 9min") << "the load in the watts it is";
    EXPECT_NEAR(remove.titleColor(ControlState::Normal).alphaF(), 1.0, 0.01);

    // Without a body weight there is no estimate, and nothing divides by zero.
    for (float weight : {0.0f, -1.0f}) {
        ergometer->setWeight(weight);
        ergometer->refreshInfoLine(&line, &remove, "Clinic steps");
        EXPECT_EQ(line.text(), "Max.METs:0, 150.0W, 3stages, 9min") << weight;
    }
}

TEST_F(EditorPanel, LooksRight)
{
    for (DeviceType type : {DeviceType::Treadmill, DeviceType::Ergometer}) {
        const auto window = test::activeWindow(QSize(750, 630));
        ZKEditProtocolView view(QRect(0, 0, 750, 630), 0.5f, type, false, window.get());
        view.show();
        test::render(window.get(), type == DeviceType::Treadmill ? "EditorPanel_Treadmill" : "EditorPanel_Ergometer");
    }
}

} // namespace
} // namespace corvana
