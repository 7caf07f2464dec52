/*
 * Reads the record kept by the base class to choose a manual mark's look; a marker without a
 * record is drawn at full opacity.
 */
#include "app/monitor/UIManualEventView.h"

#include "app/monitor/UIManualEventViewController.h"
#include "app/records/ManualEvent.h"

namespace corvana {

UIManualEventView::UIManualEventView(QWidget* bar, float scale)
    : UIEventMarkerView(Kind::ManualEvent, bar, scale)
{
}

ManualEvent* UIManualEventView::event() const
{
    // The cast is unchecked, so record() must hold a ManualEvent or null.
    return static_cast<ManualEvent*>(record());
}

float UIManualEventView::imageOpacity() const
{
    const ManualEvent* mark = event();
    return !mark || mark->print() ? 1.0f : 0.5f;
}

EventPopoverBase* UIManualEventView::makePopover()
{
    return new UIManualEventViewController(this, scale());
}

} // namespace corvana
