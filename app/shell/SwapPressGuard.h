#pragma once

#include "app/shell/PressClock.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class QAbstractButton;
class QInputEvent;
class QWidget;

namespace corvana {

class HeldPressNote;

// A press meant for a control never acts on the one a new screen puts in its place. When the
// screen swaps its controls, a button that appears where another that took presses stood and is
// gone (the review's report button where End was) takes no press made before it has stood drawn
// for a second: a hand that pressed the old one twice, or whose press began before the swap,
// lands on it then. The press is judged by the moment the hand made it, as the window system
// stamped it, so a busy machine that handles it late holds it no longer; the user is told beside
// the button to press again. Every other control takes its presses at once. Main thread.
class SwapPressGuard : public QObject
{
    Q_OBJECT

public:
    // A second press of the same control follows the first within this; a later one is meant.
    static constexpr int kSettleMs = 1000;
    // A button its window never draws (a window never shown) takes presses again after this.
    static constexpr int kUndrawnMs = 10000;

    // Watches the presses of every control within `screen`'s window; tells on `screen`, in its
    // scale.
    SwapPressGuard(QWidget& screen, qreal scale);

    // The screen has swapped its controls: those that appeared where another stood are held.
    void swapped();

    HeldPressNote& note() const { return *note_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Standing
    {
        QPointer<QAbstractButton> button;
        QRect where;
    };
    struct Replacing
    {
        QPointer<QAbstractButton> button;
        // On the steady clock, when first drawn: on a busy machine the screen may show long after
        // the swap. Negative until then.
        qint64 drawnMs = -1;
    };
    // The last input event the window system gave a window, which it passes on to a control.
    struct FromWindow
    {
        QEvent::Type type = QEvent::None;
        quint64 stamp = 0;
    };

    // The buttons of the window that take a press now, where they stand in it.
    QList<Standing> standing() const;
    // Whether a press on `control` would be taken for one meant for what stood there.
    bool holds(const QWidget* control, const QInputEvent& press) const;
    // When the hand made `press`, on the steady clock.
    qint64 madeMs(const QInputEvent& press) const;
    void markDrawn(const QObject* painted);
    void heardFromWindow(const QInputEvent& input);
    // Whether a press on a control of the window is to be held; tells the user when it is.
    bool pressed(const QWidget& control, const QInputEvent& press);

    QWidget& screen_;
    HeldPressNote* note_;
    QList<Standing> before_;
    QList<Replacing> replacing_;
    QElapsedTimer steady_;
    qint64 swappedMs_ = -1;
    PressClock windowClock_;
    FromWindow fromWindow_;
};

} // namespace corvana
