#pragma once

// The launched main screen running a demo test, for the tests of what the live screen answers.
// A test whose body needs helpers of its own is registered as LiveAnswers.<name>, or once per
// screen size as LiveAnswers.<name>/<width>: one fixture class for the whole suite, as gtest asks.

#include "app/control/DoubleTapButton.h"
#include "app/control/MainScreenState.h"
#include "app/control/UIErgometerControlView.h"
#include "app/monitor/UILeftView.h"
#include "app/monitor/UITopView.h"
#include "app/monitor/ViewLook.h"
#include "app/records/StressTestLevel.h"
#include "app/shell/LiveScreen.h"
#include "ecgtools/controls/NameLinesView.h"
#include "tests/app/shell/DemoTestRunFixture.h"
#include "tests/support/NameLinesText.h"

#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

#include <string>

namespace corvana::test {

class LiveAnswers : public DemoTestRun
{
public:
    LiveAnswers() = default;
    explicit LiveAnswers(int width) : DemoTestRun(width) {}

protected:
    DoubleTapButton* stopButton()
    {
        auto* panel = main->live().top().findChild<UIErgometerControlView*>();
        return panel ? panel->stopButton() : nullptr;
    }
    bool stopped() const
    {
        const StressTestLevel* stage = currentStage();
        return state() == MainScreenState::kReview || (stage && stage->isRecoveryLevel());
    }
    // The patient's name in the left panel on its lines, in its labels and in no shortened form.
    void expectNameWhole(const QString& name)
    {
        const UILeftView& left = main->live().left();
        for (const QLabel* label : left.patientNameView()->lines()) {
            const std::string what = "\"" + label->text().toStdString() + "\" for " + name.toStdString();
            EXPECT_FALSE(label->text().contains(QChar(0x2026))) << what << " is shortened";
            const QRect room = label->contentsRect();
            const QRect needed = label->wordWrap()
                                     ? QFontMetrics(label->font())
                                           .boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, label->text())
                                     : paintedInkRect(label);
            // A glyph may overhang its advance by a pixel.
            EXPECT_TRUE(room.adjusted(-1, -1, 1, 1).contains(needed))
                << what << " needs " << rectText(needed) << " in " << rectText(room);
        }
        EXPECT_EQ(joinedLines(left.patientNameView()->lines()).toStdString(), name.toStdString());
    }
    static std::string rectText(const QRect& r)
    {
        return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    }
};

inline constexpr int kScreenWidths[] = {1366, 1920, 2560};

// Registers the test `Body` (a LiveAnswers) at the default screen width.
template <typename Body>
bool onTheScreen(const char* name, const char* file, int line)
{
    ::testing::RegisterTest("LiveAnswers", name, nullptr, nullptr, file, line,
                            []() -> LiveAnswers* { return new Body(); });
    return true;
}

// Registers the test `Body` (a LiveAnswers made with a screen width) at each screen width, in
// the suite LiveAnswers unless another is named.
template <typename Body>
bool onEachScreen(const char* name, const char* file, int line, const char* suite = "LiveAnswers")
{
    for (const int width : kScreenWidths) {
        ::testing::RegisterTest(suite, (std::string(name) + "/" + std::to_string(width)).c_str(), nullptr,
                                nullptr, file, line, [width]() -> LiveAnswers* { return new Body(width); });
    }
    return true;
}

} // namespace corvana::test
