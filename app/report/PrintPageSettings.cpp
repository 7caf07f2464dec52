/*
 * Copies the print and unit settings out of the settings screen's panels into one plain value for
 * a page.
 */
#include "app/report/PrintPageSettings.h"

#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingsPrintView.h"
#include "app/settings/UISettingsUnitView.h"

namespace corvana {

PrintPageSettings PrintPageSettings::current()
{
    // Must come first: it has the settings screen built, which the unit panel read further down
    // needs as well.
    const UISettingsPrintView& print = printView();
    PrintPageSettings page;
    page.paperMm = print.calibrationPrintingSize();
    page.title = print.printTitle();
    page.layout = print.currentECGFormatStyle();
    // The full lead is kept per layout, so the layout has to be read before it.
    page.fullLead = print.fullECGLead(page.layout);
    page.continuous = print.printContinunceECG();
    page.stUnit = SettingsViewController::defaultSettings().unitView()->currentSTUnit();
    return page;
}

const UISettingsPrintView& PrintPageSettings::printView()
{
    SettingsViewController& settings = SettingsViewController::defaultSettings();
    // The section panels hold the settings; they exist once the screen has been built.
    settings.viewDidLoad();
    return *settings.printView();
}

} // namespace corvana
