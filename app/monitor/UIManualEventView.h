#pragma once

#include "app/monitor/UIEventMarkerView.h"

namespace corvana {

class ManualEvent;

// The marker of a manual mark: its picture at full opacity when the mark is printed, at half
// otherwise; it opens the mark's own pop-over. Main thread.
class UIManualEventView : public UIEventMarkerView
{
    Q_OBJECT
public:
    UIManualEventView(QWidget* bar, float scale);

    ManualEvent* event() const;
    float imageOpacity() const override;

protected:
    EventPopoverBase* makePopover() override;
};

} // namespace corvana
