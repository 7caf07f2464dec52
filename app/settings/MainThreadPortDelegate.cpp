#include "app/settings/MainThreadPortDelegate.h"

#include <QCoreApplication>
#include <QThread>

namespace corvana {

template <typename F>
void MainThreadPortDelegate::forward(F&& call)
{
    // The driver keeps this object alive while it reports, so the blocking hop may use it.
    auto deliver = [this, call = std::forward<F>(call)] {
        if (screen_)
            call(*screen_);
    };
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        deliver();
    else
        QMetaObject::invokeMethod(app, deliver, Qt::BlockingQueuedConnection);
}

void MainThreadPortDelegate::onReceivedTreadmillLoadWithSpeed(float speedKmh, float gradePercent)
{
    forward([=](ZKStressPortDelegate& d) { d.onReceivedTreadmillLoadWithSpeed(speedKmh, gradePercent); });
}

void MainThreadPortDelegate::onReceivedErgometerPowerWithPower(float powerW)
{
    forward([=](ZKStressPortDelegate& d) { d.onReceivedErgometerPowerWithPower(powerW); });
}

void MainThreadPortDelegate::onReceivedErgometerRpmWithRpm(float rpm)
{
    forward([=](ZKStressPortDelegate& d) { d.onReceivedErgometerRpmWithRpm(rpm); });
}

void MainThreadPortDelegate::onReceivedBPWithSysBP(float sysMmHg, float diaMmHg, int status)
{
    forward([=](ZKStressPortDelegate& d) { d.onReceivedBPWithSysBP(sysMmHg, diaMmHg, status); });
}

void MainThreadPortDelegate::onReceivedSpO2WithSpO2(float spo2Percent, int status)
{
    forward([=](ZKStressPortDelegate& d) { d.onReceivedSpO2WithSpO2(spo2Percent, status); });
}

void MainThreadPortDelegate::portWasOpened()
{
    forward([](ZKStressPortDelegate& d) { d.portWasOpened(); });
}

void MainThreadPortDelegate::portWasRemovedFromSystem()
{
    forward([](ZKStressPortDelegate& d) { d.portWasRemovedFromSystem(); });
}

void MainThreadPortDelegate::onErrorWithCode(const QString& code, const QString& details)
{
    forward([=](ZKStressPortDelegate& d) { d.onErrorWithCode(code, details); });
}

void MainThreadPortDelegate::successfully()
{
    forward([](ZKStressPortDelegate& d) { d.successfully(); });
}

void MainThreadPortDelegate::deviceIsReadyWithIsReady(bool isReady)
{
    forward([=](ZKStressPortDelegate& d) { d.deviceIsReadyWithIsReady(isReady); });
}

} // namespace corvana
