#include "devices/MainThreadTimer.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <mutex>

namespace corvana {

struct MainThreadTimer::Owner
{
    std::mutex mutex; // guards action
    std::function<void()> action;
    QTimer* timer = nullptr; // main thread only
    int intervalMs = 0;
};

namespace {

template <typename F>
void onMainThread(F&& work)
{
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        work();
    else
        QMetaObject::invokeMethod(app, std::forward<F>(work), Qt::QueuedConnection);
}

} // namespace

MainThreadTimer::MainThreadTimer(int intervalMs, std::function<void()> action)
    : owner_(std::make_shared<Owner>())
{
    owner_->action = std::move(action);
    owner_->intervalMs = intervalMs;
}

MainThreadTimer::~MainThreadTimer()
{
    {
        std::scoped_lock lock(owner_->mutex);
        owner_->action = nullptr;
    }
    stop();
    onMainThread([owner = owner_] {
        delete owner->timer;
        owner->timer = nullptr;
    });
}

void MainThreadTimer::start()
{
    onMainThread([owner = owner_] {
        if (!owner->timer) {
            owner->timer = new QTimer;
            owner->timer->setInterval(owner->intervalMs);
            QObject::connect(owner->timer, &QTimer::timeout, [weak = std::weak_ptr<Owner>(owner)] {
                auto o = weak.lock();
                if (!o)
                    return;
                std::function<void()> action;
                {
                    std::scoped_lock lock(o->mutex);
                    action = o->action;
                }
                if (action)
                    action();
            });
        }
        owner->timer->start();
    });
}

void MainThreadTimer::stop()
{
    onMainThread([owner = owner_] {
        if (owner->timer)
            owner->timer->stop();
    });
}

} // namespace corvana
