#pragma once

#include <QString>

namespace corvana {

// What the settings screen needs of the main screen: the test's state, which decides the menu
// rows that respond and whether the protocols may be saved, and two refreshes during a Confirm.
// The main screen controller implements it; only the state is required.
class SettingsMainScreen
{
public:
    // The main screen's states, by the numbers the rest of the program uses.
    enum State : int {
        Home = 0,
        Resting = 1,
        WarmUp = 2,
        DeepBreathing = 3,
        Exercise = 4,
        Prepared = 5,
        Review = 6,
        PretestFinished = 8,
    };

    virtual ~SettingsMainScreen() = default;

    virtual int currentState() const = 0;
    // Show the ST templates and the top panel again in the current units.
    virtual void reloadUnitSettings() {}
    // The exercise protocol chosen for the stored device kind is now this one.
    virtual void runningProtocolChangeTo(const QString& name) { (void)name; }
};

} // namespace corvana
