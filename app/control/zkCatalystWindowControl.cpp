#include "app/control/zkCatalystWindowControl.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

namespace corvana {

namespace {

constexpr Qt::WindowFlags kFrameButtons =
    Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
const char* const kMinimumProperty = "corvanaUnlockedMinimumSize";
const char* const kMaximumProperty = "corvanaUnlockedMaximumSize";

// The framed windows a test locks; pop-ups, pop-overs and dialogs keep their own closing.
bool isFramedWindow(const QWidget* window)
{
    return window->windowType() == Qt::Window || window->windowType() == Qt::Dialog;
}

// Swallows close requests (also from the window manager) of the locked windows. Dialogs close
// through a close event too (accept, reject), and pop-ups and pop-overs (event marks, pull-down
// lists) by a close of their own, so only framed windows that are no dialog are held.
class CloseGuard : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close && watched->isWidgetType()) {
            const auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && isFramedWindow(window) && !qobject_cast<const QDialog*>(window)) {
                event->ignore();
                return true;
            }
        }
        return false;
    }
};

CloseGuard* g_guard = nullptr;

void setFrameButtons(QWidget* window, bool on)
{
    const Qt::WindowFlags flags = window->windowFlags();
    const Qt::WindowFlags wanted = on ? (flags | kFrameButtons | Qt::CustomizeWindowHint)
                                      : ((flags & ~kFrameButtons) | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    if (wanted == flags)
        return;
    const bool visible = window->isVisible();
    window->setWindowFlags(wanted);
    if (visible)
        window->show();
}

void lock(QWidget* window)
{
    if (!window->property(kMinimumProperty).isValid()) {
        window->setProperty(kMinimumProperty, window->minimumSize());
        window->setProperty(kMaximumProperty, window->maximumSize());
    }
    if (window->isFullScreen() || window->isMinimized())
        window->showNormal();
    window->setFixedSize(window->size());
    setFrameButtons(window, false);
}

void unlock(QWidget* window)
{
    if (window->property(kMinimumProperty).isValid()) {
        window->setMinimumSize(window->property(kMinimumProperty).toSize());
        window->setMaximumSize(window->property(kMaximumProperty).toSize());
        window->setProperty(kMinimumProperty, QVariant());
        window->setProperty(kMaximumProperty, QVariant());
    }
    setFrameButtons(window, true);
}

} // namespace

void zkCatalystWindowControl::controlEnable(bool enable)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    if (!enable && !g_guard) {
        g_guard = new CloseGuard(app);
        app->installEventFilter(g_guard);
    } else if (enable && g_guard) {
        delete g_guard;
        g_guard = nullptr;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!isFramedWindow(window))
            continue;
        enable ? unlock(window) : lock(window);
    }
}

bool zkCatalystWindowControl::locked()
{
    return g_guard != nullptr;
}

} // namespace corvana
