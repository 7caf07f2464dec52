#pragma once

#include "app/settings/SettingsMainScreen.h"

namespace corvana {

class LiveTestPanels;
class MainScreenState;

// The main screen as the settings screen sees it: the live test state, and the two refreshes
// of a Confirm passed on to the screen. The state only ever holds the few values the settings
// screen names, so it narrows to int without loss.
class MainScreenSettingsLink : public SettingsMainScreen
{
public:
    MainScreenSettingsLink(const MainScreenState& state, LiveTestPanels& panels);

    int currentState() const override;
    void reloadUnitSettings() override;
    void runningProtocolChangeTo(const QString& name) override;

private:
    const MainScreenState& state_;
    LiveTestPanels& panels_;
};

} // namespace corvana
