#include "app/shell/SwapPressGuard.h"

#include "app/control/MainScreenState.h"
#include "app/shell/ShellLog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>

#include <algorithm>

namespace corvana {

namespace {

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

} // namespace

SwapPressGuard::SwapPressGuard(const MainScreenState& state, QWidget& screen)
    : QObject(&screen)
    , screen_(screen)
    , before_(standing())
{
    // The saving changes no control; the state it leads to does.
    connect(&state, &MainScreenState::stateChanged, this, [this](qint64 entered) {
        if (entered != MainScreenState::kSaving)
            swapped();
    });
    qApp->installEventFilter(this);
}

QList<SwapPressGuard::Standing> SwapPressGuard::standing() const
{
    QWidget* window = screen_.window();
    QList<Standing> found;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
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
        const bool appeared = std::none_of(before_.begin(), before_.end(),
                                           [&](const Standing& was) { return was.button == is.button; });
        const bool inThePlaceOfAnother = std::any_of(before_.begin(), before_.end(), [&](const Standing& was) {
            return gone(was) && was.where.intersects(is.where);
        });
        if (appeared && inThePlaceOfAnother)
            replacing_.append({is.button, {}});
    }
    sinceSwap_.start();
    before_ = now;
}

bool SwapPressGuard::holds(const QWidget* control) const
{
    return std::any_of(replacing_.begin(), replacing_.end(), [&](const Replacing& each) {
        if (!each.button || (each.button != control && !each.button->isAncestorOf(control)))
            return false;
        return each.drawn.isValid() ? each.drawn.elapsed() < kSettleMs : sinceSwap_.elapsed() < kUndrawnMs;
    });
}

bool SwapPressGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        for (Replacing& each : replacing_) {
            if (each.button == watched && !each.drawn.isValid())
                each.drawn.start();
        }
        return false;
    }
    if (!isPress(event) || !watched->isWidgetType())
        return false;
    const auto* widget = static_cast<QWidget*>(watched);
    if (widget->window() != screen_.window())
        return false;
    if (holds(widget)) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
            qCInfo(lcShell) << "A press on" << widget->metaObject()->className()
                            << "is not taken: it appeared where another control stood" << sinceSwap_.elapsed()
                            << "ms ago.";
        return true;
    }
    // What the screen offers as the user presses: a swap the press brings about is set against it.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        before_ = standing();
    return false;
}

} // namespace corvana
