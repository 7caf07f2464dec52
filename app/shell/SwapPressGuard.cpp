/*
 * Decides press by press whether a button that has just taken another's place may receive it. One
 * event filter on the application sees three things: paints, which start a new button's settling
 * time; input reaching a window, which supplies the time stamps; and presses reaching a control,
 * which are judged by both. before_ holds the buttons that stood at the last swap or at the last
 * press let through, and swapped() compares it with those standing now, so it has to be called
 * after the controls have changed.
 */
#include "app/shell/SwapPressGuard.h"

#include "app/shell/HeldPressNote.h"
#include "app/shell/ShellLog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputEvent>

#include <algorithm>

namespace corvana {

namespace {

// Releases count as well, so that both halves of a held press are kept from the button.
bool isPress(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    default:
        return false;
    }
}

// The start of a press, as against its end: the moment the user acted.
bool startsAPress(const QEvent* event)
{
    return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
           event->type() == QEvent::KeyPress;
}

// Input that carries the window system's time of the hand's act.
bool isStamped(const QEvent* event)
{
    return isPress(event) || event->type() == QEvent::MouseMove || event->type() == QEvent::Wheel;
}

} // namespace

SwapPressGuard::SwapPressGuard(QWidget& screen, qreal scale)
    : QObject(&screen)
    , screen_(screen)
    , note_(new HeldPressNote(scale, screen))
    , before_(standing())
{
    steady_.start();
    // On the application, the filter sees an event before its receiver does, whichever control
    // that is, including controls created later.
    qApp->installEventFilter(this);
}

QList<SwapPressGuard::Standing> SwapPressGuard::standing() const
{
    QWidget* window = screen_.window();
    QList<Standing> found;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // findChildren() also reaches buttons in dialogs owned by the window, which are windows of
        // their own. Positions are mapped to the window so that buttons with different parents can
        // be compared.
        if (button->window() == window && button->isVisible() && button->isEnabled())
            found.append({button, QRect(button->mapTo(window, QPoint()), button->size())});
    }
    return found;
}

void SwapPressGuard::swapped()
{
    const QList<Standing> now = standing();
    // Hidden or deleted: a button greyed where it stands still shows the hand where it is.
    const auto gone = [](const Standing& was) { return !was.button || !was.button->isVisible(); };
    replacing_.clear();
    for (const Standing& is : now) {
        // Buttons are compared by identity, so one that was there before and merely moved is not
        // held, even if it now covers a vanished one.
        const bool appeared = std::none_of(before_.begin(), before_.end(),
                                           [&](const Standing& was) { return was.button == is.button; });
        const bool inThePlaceOfAnother = std::any_of(before_.begin(), before_.end(), [&](const Standing& was) {
            return gone(was) && was.where.intersects(is.where);
        });
        if (appeared && inThePlaceOfAnother)
            replacing_.append({is.button});
    }
    swappedMs_ = steady_.elapsed();
    before_ = now;
    note_->hide();
}

qint64 SwapPressGuard::madeMs(const QInputEvent& press) const
{
    // Only what came from the window system carries the time of a hand; a press given to the
    // control by other means is as old as its handling.
    const bool byHand = fromWindow_.type == press.type() && fromWindow_.stamp == press.timestamp();
    // The window gets the event first and the control next, with the same type and stamp; that
    // match is what marks a press as coming from the hand.
    return byHand ? windowClock_.steadyOf(press.timestamp()) : steady_.elapsed();
}

bool SwapPressGuard::holds(const QWidget* control, const QInputEvent& press) const
{
    return std::any_of(replacing_.begin(), replacing_.end(), [&](const Replacing& each) {
        // A press may land on a child widget inside the button, which counts as the button.
        if (!each.button || (each.button != control && !each.button->isAncestorOf(control)))
            return false;
        if (each.drawnMs < 0)
            return steady_.elapsed() - swappedMs_ < kUndrawnMs;
        // If the button was drawn at 5000, a press made at 5400 is held even when handled at 7000,
        // and one made at 6000 is taken. A press made before the drawing gives a negative
        // difference and is held too.
        return madeMs(press) - each.drawnMs < kSettleMs;
    });
}

void SwapPressGuard::markDrawn(const QObject* painted)
{
    for (Replacing& each : replacing_) {
        // Only the first paint counts; later repaints would keep pushing the settling time on.
        if (each.button == painted && each.drawnMs < 0)
            each.drawnMs = steady_.elapsed();
    }
}

void SwapPressGuard::heardFromWindow(const QInputEvent& input)
{
    // A stamp of zero means the event carries no time, and it must not enter the clock.
    if (input.timestamp() == 0)
        return;
    windowClock_.heard(input.timestamp(), steady_.elapsed());
    fromWindow_ = {input.type(), input.timestamp()};
}

bool SwapPressGuard::pressed(const QWidget& control, const QInputEvent& press)
{
    if (holds(&control, press)) {
        // Log and note come with the start of a press only, so its release does not tell the user
        // a second time.
        if (startsAPress(&press)) {
            qCInfo(lcShell) << "A press on" << control.metaObject()->className()
                            << "is not taken: it was made as the control had just appeared, where another stood"
                            << steady_.elapsed() - swappedMs_ << "ms ago.";
            note_->tell(control);
        }
        return true;
    }
    // What the screen offers as the user presses: a swap the press brings about is set against it.
    if (startsAPress(&press)) {
        before_ = standing();
        note_->hide();
    }
    return false;
}

bool SwapPressGuard::eventFilter(QObject* watched, QEvent* event)
{
    // Paints are noted and let through. The cast further down relies on isStamped() having left
    // only input events.
    if (event->type() == QEvent::Paint) {
        markDrawn(watched);
        return false;
    }
    if (!isStamped(event))
        return false;
    const auto& input = static_cast<const QInputEvent&>(*event);
    // This is the native window, not a widget. Its events are noted and never stopped here, so
    // that the control's own event can be matched to them afterwards.
    if (watched->isWindowType()) {
        heardFromWindow(input);
        return false;
    }
    if (!isPress(event) || !watched->isWidgetType())
        return false;
    const auto& widget = static_cast<const QWidget&>(*watched);
    if (widget.window() != screen_.window())
        return false;
    return pressed(widget, input);
}

} // namespace corvana
