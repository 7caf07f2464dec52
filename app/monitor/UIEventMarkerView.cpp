/*
 * Builds and runs the event markers on the progress bar, each a picture that opens a pop-over when
 * clicked. make() picks the class for a kind and hands it the bundle; setMyBundle() loads the
 * picture at the marker's current size, and resizeEvent() repeats that load. A click passes
 * through bgButtonAction() to the virtual makePopover(), so a subclass can supply another pop-over
 * and keep the anchoring.
 */
#include "app/monitor/UIEventMarkerView.h"

#include "app/monitor/UIBPResultView.h"
#include "app/monitor/UIEventPopover.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/monitor/UIManualEventView.h"
#include "app/settings/BundlePicture.h"
#include "ecgtools/util/Tolvane.h"

#include <QMouseEvent>
#include <QPainter>

namespace corvana {

UIEventMarkerView::UIEventMarkerView(Kind kind, QWidget* bar, float scale)
    : ProgressMarker(kind, bar)
    , scale_(scale)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setToolTip(toolTipText(kind));
    setCursor(Qt::PointingHandCursor);
}

ProgressMarker* UIEventMarkerView::make(Kind kind, QWidget* bar)
{
    // A bar of another class, or none, gives a scale of 1.
    const auto* progress = qobject_cast<UIMainProgressView*>(bar);
    const float scale = progress ? progress->scale() : 1.0f;
    if (kind == Kind::BPResult) {
        auto* result = new UIBPResultView(bar, scale);
        result->setMyBundle(QString::fromLatin1(kBundle));
        return result;
    }
    UIEventMarkerView* marker =
        kind == Kind::ManualEvent ? new UIManualEventView(bar, scale) : new UIEventMarkerView(kind, bar, scale);
    marker->setMyBundle(QString::fromLatin1(kBundle));
    return marker;
}

QString UIEventMarkerView::imageName(Kind kind)
{
    switch (kind) {
    case Kind::STEvent:
        return QStringLiteral("stevent");
    case Kind::TopSTEvent:
        return QStringLiteral("maxSTevent");
    case Kind::ManualEvent:
        return QStringLiteral("event");
    case Kind::SpO2Event:
        return QStringLiteral("spo2event");
    case Kind::BPEvent:
        return QStringLiteral("bpevent");
    case Kind::MaxHREvent:
        return QStringLiteral("maxHRevent");
    case Kind::BPResult:
        // make() uses a separate class for this kind, so it has no picture name here. With no
        // default case, a newly added kind would also get the empty string.
        break;
    }
    return QString();
}

QString UIEventMarkerView::toolTipText(Kind kind)
{
    switch (kind) {
    case Kind::STEvent:
        return QStringLiteral("ST Event");
    case Kind::TopSTEvent:
        return QStringLiteral("ST max event");
    case Kind::ManualEvent:
        return QStringLiteral("My markers");
    case Kind::SpO2Event:
        return QStringLiteral("SpO2 Event");
    case Kind::BPEvent:
        return QStringLiteral("BP Event");
    case Kind::MaxHREvent:
        return QStringLiteral("Max HR Event");
    case Kind::BPResult:
        break;
    }
    return QString();
}

void UIEventMarkerView::setMyBundle(const QString& bundle)
{
    bundle_ = bundle;
    // The Latin-1 copies are temporaries that last only until this statement ends, so their
    // pointers serve for this call alone.
    image_ = bundlePicture(bundle.toLatin1().constData(), imageName(kind()).toLatin1().constData(), size());
    update();
}

void UIEventMarkerView::resizeEvent(QResizeEvent* event)
{
    ProgressMarker::resizeEvent(event);
    // The picture was loaded for the old size. Before a bundle is set there is nothing to load
    // again.
    if (!bundle_.isEmpty())
        setMyBundle(bundle_);
}

EventPopoverBase* UIEventMarkerView::popover() const
{
    return popover_;
}

EventPopoverBase* UIEventMarkerView::makePopover()
{
    return new UIEventPopover(this, scale_);
}

void UIEventMarkerView::bgButtonAction()
{
    EventPopoverBase* popover = makePopover();
    popover->setMyBundle(bundle_);
    // Below the marker; a marker off any screen opens it at the root screen's corner.
    QWidget* root = Tolvane::currentRootVC();
    // The anchor is in global coordinates, so the marker's place is mapped through its parent.
    // Without a parent the anchor has no size, and without a root screen as well it is a null
    // rectangle.
    const QRect anchor = parentWidget() ? QRect(parentWidget()->mapToGlobal(geometry().topLeft()), size())
                         : root        ? QRect(root->mapToGlobal(QPoint(0, 0)), QSize())
                                       : QRect();
    popover->setFromViewRect(anchor);
    // Held in a QPointer, so it turns null by itself when the pop-over is deleted; a further click
    // replaces it with the new one.
    popover_ = popover;
    popover->show();
}

void UIEventMarkerView::paintEvent(QPaintEvent*)
{
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.setOpacity(imageOpacity());
    painter.drawImage(rect(), image_);
}

void UIEventMarkerView::mouseReleaseEvent(QMouseEvent* event)
{
    // Acts on the release, so a press can still be dropped by moving off the marker before letting
    // go.
    if (rect().contains(event->position().toPoint()))
        bgButtonAction();
}

} // namespace corvana
