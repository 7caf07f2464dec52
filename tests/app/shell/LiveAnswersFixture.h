#pragma once

// The launched main screen running a demo test, for the tests of what the live screen answers.
// A test whose body needs helpers of its own is registered as LiveAnswers.<name>, or once per
// screen size as LiveAnswers.<name>/<width>: one fixture class for the whole suite, as gtest asks.

#include "app/control/DoubleTapButton.h"
#include "app/control/MainScreenState.h"
#include "app/control/UIErgometerControlView.h"
#include "app/monitor/UITopView.h"
#include "app/records/StressTestLevel.h"
#include "app/shell/LiveScreen.h"
#include "tests/app/shell/DemoTestRunFixture.h"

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

// Registers the test `Body` (a LiveAnswers made with a screen width) at each screen width.
template <typename Body>
bool onEachScreen(const char* name, const char* file, int line)
{
    for (const int width : kScreenWidths) {
        ::testing::RegisterTest("LiveAnswers", (std::string(name) + "/" + std::to_string(width)).c_str(), nullptr,
                                nullptr, file, line, [width]() -> LiveAnswers* { return new Body(width); });
    }
    return true;
}

} // namespace corvana::test
