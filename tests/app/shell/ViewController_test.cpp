/*
 * Checks the main screen's size and home state, then saves its picture.
 */
#include "app/shell/UIProtocolButton.h"
#include "tests/app/shell/ShellFixture.h"

namespace corvana {
namespace test {

TEST_F(ShellTest, HomeScreenShowsThePanelsOnTheCanvas)
{
    ViewController& main = screen();
    EXPECT_EQ(main.size(), QSize(1920, 1080));
    EXPECT_EQ(main.state().currentState(), MainScreenState::kHome);
    // Reached even when a check above fails, since EXPECT_EQ does not end the test.
    saveScreenshot(&main, QStringLiteral("main_home"));
}

} // namespace test
} // namespace corvana
