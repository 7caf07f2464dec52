#pragma once

// Presses given through the window system as a hand gives them, each stamped with the moment it
// was made on a clock of the window system's kind: a steady count of milliseconds.

#include <QElapsedTimer>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace corvana::test {

// Now, on the clock the hand's presses are stamped by.
inline quint64 handNowMs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    // Never 0, which stands for a press without a time.
    return quint64(clock.elapsed()) + 1;
}

// A click at a spot of a window, made at `madeMs` on the hand's clock (handled now): it lands on
// whatever stands there then, and an open dialog that blocks the window stops it.
inline void clickAt(QWidget* window, const QPoint& spot, quint64 madeMs)
{
    QWindow* handle = window->windowHandle();
    const QPointF global = handle->mapToGlobal(spot);
    qt_handleMouseEvent(handle, spot, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        Qt::NoModifier, int(madeMs));
    qt_handleMouseEvent(handle, spot, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                        Qt::NoModifier, int(madeMs));
}

// The same, made now.
inline void clickAt(QWidget* window, const QPoint& spot)
{
    clickAt(window, spot, handNowMs());
}

} // namespace corvana::test
