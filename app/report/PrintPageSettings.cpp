#include "app/report/PrintPageSettings.h"

#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingsPrintView.h"
#include "app/settings/UISettingsUnitView.h"

namespace corvana {

PrintPageSettings PrintPageSettings::current()
{
    SettingsViewController& settings = SettingsViewController::defaultSettings();
    // The section panels hold the settings; they exist once the screen has been built.
    settings.viewDidLoad();
    const UISettingsPrintView* print = settings.printView();
    PrintPageSettings page;
    page.paperMm = print->calibrationPrintingSize();
    page.title = print->printTitle();
    page.layout = print->currentECGFormatStyle();
    page.fullLead = print->fullECGLead(page.layout);
    page.continuous = print->printContinunceECG();
    page.stUnit = settings.unitView()->currentSTUnit();
    return page;
}

} // namespace corvana
