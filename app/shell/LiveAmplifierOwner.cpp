/*
 * Answers the amplifier connection from the test controller and the settings, and carries its End
 * and its ECG batches to the controller. Nothing is stored here, so each answer is read afresh at
 * the call.
 */
#include "app/shell/LiveAmplifierOwner.h"

#include "app/control/LiveTestController.h"
#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingDemoSignalView.h"
#include "app/settings/UISettingFilterView.h"

namespace corvana {

int64_t LiveAmplifierOwner::currentState() const
{
    return controller_.state().currentState();
}

void LiveAmplifierOwner::endButtonAction()
{
    controller_.state().endButtonAction();
}

void LiveAmplifierOwner::appendECG(const EcgBatch& batch, int rate, bool isFakeECG)
{
    controller_.intake().appendECG(batch, rate, isFakeECG);
}

bool LiveAmplifierOwner::openDemo() const
{
    // The settings may have no demo view to ask; the demo then counts as off.
    const UISettingDemoSignalView* demo = settings_.demoView();
    return demo && demo->openDemo();
}

AmplifierFilters LiveAmplifierOwner::filters() const
{
    // Without a filter view the defaults of AmplifierFilters go back unchanged.
    AmplifierFilters filters;
    if (const UISettingFilterView* view = settings_.filterView()) {
        filters.emg = view->emgFilter();
        filters.lowPassHz = view->lpFilter();
        filters.mainsHz = view->acFilter();
    }
    return filters;
}

} // namespace corvana
