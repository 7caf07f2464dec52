#pragma once

// When a widget was first drawn, on the clock the tests' hand stamps its presses by.

#include "tests/support/HandPress.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <optional>

namespace corvana::test {

class FirstPaint : public QObject
{
public:
    // Watches from now on.
    explicit FirstPaint(QWidget& widget) { widget.installEventFilter(this); }

    // On the hand's clock; empty until it is drawn.
    std::optional<quint64> ms;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !ms)
            ms = handNowMs();
        return false;
    }
};

} // namespace corvana::test
