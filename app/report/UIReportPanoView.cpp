/*
 * Puts the full-disclosure content on a report sheet: the page settings fix the content's size at
 * construction, setTest() binds the data, and the page is composed from a base image and the
 * content's image.
 */
#include "app/report/UIReportPanoView.h"

#include "app/report/PrintPageSettings.h"
#include "app/report/UIReportBaseObject.h"
#include "app/settings/UISettingsPrintView.h"

namespace corvana {

UIReportPanoView::UIReportPanoView(const PrintPageSettings& settings, int64_t settingsLead)
    : settings_(settings)
    , settingsLead_(settingsLead)
    , content_(UIReportBaseObject::ecgContentSize(UIReportBaseObject::pageSize(settings.paperMm)))
{
}

void UIReportPanoView::setTest(const StressTest* test, NSStressTestDataManager* files)
{
    content_.setTest(test, files);
    // Has to follow content_.setTest(), which sets the test's own lead.
    content_.setTargetLead(settingsLead_);
}

int64_t UIReportPanoView::currentSettingsLead()
{
    return PrintPageSettings::printView().panoLead();
}

QImage UIReportPanoView::contentImage() const
{
    return content_.image();
}

QImage UIReportPanoView::buildReportWithBaseImage(const QImage& base, int number, int total)
{
    // The title band is wanted in this one image only; resetting the flag keeps contentImage()
    // free of it.
    content_.setForPrinter(true);
    const QImage page = UIReportBaseObject::composePage(base, content_.image(), number, total);
    content_.setForPrinter(false);
    return page;
}

QImage UIReportPanoView::page(const StressTest& test, NSStressTestDataManager& files, int number, int total)
{
    UIReportPanoView view;
    view.setTest(&test, &files);
    return view.buildReportWithBaseImage(UIReportBaseObject::buildBaseImageWithStress(test), number, total);
}

} // namespace corvana
