// A button that takes the place of another as the screen swaps them: a press the hand made
// within a second of its drawing is held and the user told to press again; one made later is
// taken, however late the program handles either.
#include "app/shell/HeldPressNote.h"
#include "app/shell/SwapPressGuard.h"
#include "tests/support/FirstPaint.h"
#include "tests/support/HandPress.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QPushButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <ostream>

namespace corvana::test {
namespace {

// Either side of the second a new button holds presses, clear of the clocks' milliseconds.
constexpr int kWithinMs = 900;
constexpr int kAfterMs = 1100;

struct Press
{
    const char* name;
    // When the hand made the press, and when the program gets to it, after the button was drawn.
    int madeMs;
    int handledMs;
    bool taken;
};

void PrintTo(const Press& c, std::ostream* os)
{
    *os << c.name;
}

// End, which a press swaps for the report button in its place, as the review does.
class SwapPressGuardTest : public ::testing::TestWithParam<Press>
{
protected:
    SwapPressGuardTest()
    {
        window.setFixedSize(800, 450);
        end.setGeometry(40, 160, 120, 120);
        report.setGeometry(end.geometry());
        report.hide();
        QObject::connect(&end, &QPushButton::clicked, [this] {
            end.hide();
            report.show();
            guard->swapped();
        });
        QObject::connect(&report, &QPushButton::clicked, [this] { ++reportPresses; });
        window.show();
    }

    // Before any widget.
    QApplication& app = qtApp();
    QWidget window;
    QPushButton end{QStringLiteral("End"), &window};
    QPushButton report{QStringLiteral("Report"), &window};
    SwapPressGuard* guard = new SwapPressGuard(window, 0.375);
    int reportPresses = 0;
};

TEST_P(SwapPressGuardTest, APressIsJudgedByWhenTheHandMadeIt)
{
    const Press& c = GetParam();
    ASSERT_TRUE(waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    const QPoint spot = end.geometry().center();
    FirstPaint drawn(report);
    clickAt(&window, spot);
    ASSERT_TRUE(report.isVisible()) << "End was not taken";
    ASSERT_TRUE(waitUntil([&] { return drawn.ms.has_value(); })) << "the report button was never drawn";
    waitUntil([&] { return handNowMs() >= *drawn.ms + c.handledMs; }, c.handledMs + kDefaultWaitMs);

    clickAt(&window, spot, *drawn.ms + c.madeMs);
    EXPECT_EQ(reportPresses, c.taken ? 1 : 0);
    const HeldPressNote& note = guard->note();
    EXPECT_EQ(note.isVisible(), !c.taken) << "told the user";
    if (c.taken)
        return;
    EXPECT_EQ(note.text(), HeldPressNote::kText);
    EXPECT_TRUE(window.rect().contains(note.geometry())) << "the note runs off the window";
    EXPECT_FALSE(note.geometry().intersects(report.geometry())) << "the note covers the button";

    // Pressed again, it is taken, and the note goes.
    waitUntil([&] { return handNowMs() >= *drawn.ms + kAfterMs; }, kDefaultWaitMs);
    clickAt(&window, spot);
    EXPECT_EQ(reportPresses, 1);
    EXPECT_FALSE(note.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Presses, SwapPressGuardTest,
                         ::testing::Values(Press{"MadeWithinTheSecond", kWithinMs, kWithinMs, false},
                                           // Later than a hold counted by the handling would run.
                                           Press{"MadeWithinTheSecondHandledLate", kWithinMs, 1600, false},
                                           Press{"MadeAfterTheSecond", kAfterMs, kAfterMs, true},
                                           Press{"MadeAfterTheSecondHandledLate", kAfterMs, 1400, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana::test
