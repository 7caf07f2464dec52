#include "app/control/MainScreenSettingsLink.h"

#include "app/control/LiveTestPanels.h"
#include "app/control/MainScreenState.h"

namespace corvana {

MainScreenSettingsLink::MainScreenSettingsLink(const MainScreenState& state, LiveTestPanels& panels)
    : state_(state)
    , panels_(panels)
{
}

int MainScreenSettingsLink::currentState() const
{
    return static_cast<int>(state_.currentState());
}

void MainScreenSettingsLink::reloadUnitSettings()
{
    panels_.reloadUnitSettings();
}

void MainScreenSettingsLink::runningProtocolChangeTo(const QString& name)
{
    panels_.runningProtocolChangeTo(name);
}

} // namespace corvana
