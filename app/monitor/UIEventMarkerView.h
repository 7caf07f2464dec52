#pragma once

#include "app/monitor/ProgressMarker.h"

#include <QImage>
#include <QPointer>

namespace corvana {

class EventPopoverBase;

// The marker of an event on the progress bar: the kind's picture from the bundle, a tool
// tip, and a tap that opens a new pop-over of the event below it. Main thread.
class UIEventMarkerView : public ProgressMarker
{
    Q_OBJECT
public:
    static constexpr const char* kBundle = "UITopView";

    UIEventMarkerView(Kind kind, QWidget* bar, float scale);

    // The marker of any kind, as the progress bar places it, with the top panel's pictures.
    static ProgressMarker* make(Kind kind, QWidget* bar);
    static QString imageName(Kind kind);
    static QString toolTipText(Kind kind);

    void setMyBundle(const QString& bundle);
    QString myBundle() const { return bundle_; }
    // The tap: a new pop-over, anchored at the marker and shown.
    void bgButtonAction();
    void showDetail() override { bgButtonAction(); }
    // The pop-over open now, if any.
    EventPopoverBase* popover() const;
    float scale() const { return scale_; }
    virtual float imageOpacity() const { return 1.0f; }

protected:
    virtual EventPopoverBase* makePopover();
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    float scale_;
    QString bundle_;
    QImage image_;
    QPointer<EventPopoverBase> popover_;
};

} // namespace corvana
