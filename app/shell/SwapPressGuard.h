#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class QAbstractButton;
class QWidget;

namespace corvana {

class MainScreenState;

// A press meant for a control never acts on the one a new screen puts in its place. When the
// main screen swaps in the controls of a state, a button that appears where another that took
// presses stood and is gone (the review's report button where End was) takes no press until it
// has been on screen for a moment: a hand that pressed the old one twice, or whose press began
// before the swap, lands on it then. Every other control takes its presses at once. Main thread.
class SwapPressGuard : public QObject
{
    Q_OBJECT

public:
    // A second press of the same control follows the first within this; a later one is meant.
    static constexpr int kSettleMs = 1500;
    // A button its window never draws (a window never shown) takes presses again after this.
    static constexpr int kUndrawnMs = 10000;

    // Watches the presses of every control within `screen`'s window.
    SwapPressGuard(const MainScreenState& state, QWidget& screen);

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
        // Since it was first drawn: on a busy machine the screen may show long after the swap.
        QElapsedTimer drawn;
    };

    // The buttons of the window that take a press now, where they stand in it.
    QList<Standing> standing() const;
    // The buttons that appeared where one that took presses is gone.
    void swapped();
    // Whether a press on `control` now would be taken for one meant for what stood there.
    bool holds(const QWidget* control) const;

    QWidget& screen_;
    QList<Standing> before_;
    QList<Replacing> replacing_;
    QElapsedTimer sinceSwap_;
};

} // namespace corvana
