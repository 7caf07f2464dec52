#pragma once

#include "tests/support/ParentDeath.h"
#include "tests/support/QtApp.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <memory>
#include <mutex>

namespace corvana::test {

// The desktop's screen saver as the freedesktop interface describes it: Inhibit hands out
// cookies from 42 on, UnInhibit takes a held one back.
class FakeScreenSaver : public QDBusVirtualObject
{
public:
    std::atomic<int> held{0};

    QString lastReason() const
    {
        std::scoped_lock lock(mutex_);
        return lastReason_;
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        QDBusConnection bus(connection);
        if (message.member() == QLatin1String("Inhibit") && message.arguments().size() == 2) {
            std::scoped_lock lock(mutex_);
            lastReason_ = message.arguments().at(1).toString();
            ++held;
            return bus.send(message.createReply(QVariant::fromValue(static_cast<uint>(++next_))));
        }
        if (message.member() == QLatin1String("UnInhibit") && message.arguments().size() == 1) {
            if (message.arguments().at(0).toUInt() > 41 && message.arguments().at(0).toUInt() <= next_)
                --held;
            return bus.send(message.createReply());
        }
        return false;
    }

private:
    mutable std::mutex mutex_;
    QString lastReason_;
    uint next_ = 41;
};

// A private session bus (dbus-daemon --session) with the fake screen saver registered on it,
// served from a thread of its own so that a client on the test thread may block on its call.
// available() is false when dbus-daemon is missing; failure() says why a bus that should have
// come up did not.
class FakeScreenSaverBus
{
public:
    FakeScreenSaverBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        diesWithThisProcess(daemon_);
        daemon_.start(daemon, {"--session", "--nofork", "--print-address"});
        if (!daemon_.waitForReadyRead(kDefaultWaitMs)) {
            failure_ = QStringLiteral("dbus-daemon printed no address within %1 s: %2")
                           .arg(kDefaultWaitMs / 1000)
                           .arg(daemon_.errorString());
            return;
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        saver_.moveToThread(&thread_);
        thread_.start();
        QDBusConnection service = QDBusConnection::connectToBus(address_, QStringLiteral("fake-screen-saver"));
        service.registerVirtualObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver_);
        registered_ = service.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
        if (!registered_)
            failure_ = QStringLiteral("the screen saver could not be registered on %1: %2")
                           .arg(address_, service.lastError().message());
    }

    ~FakeScreenSaverBus()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-screen-saver"));
        thread_.quit();
        thread_.wait();
        daemon_.kill();
        daemon_.waitForFinished();
    }

    bool available() const { return registered_; }
    QString failure() const { return failure_; }
    QString address() const { return address_; }
    FakeScreenSaver& saver() { return saver_; }

    // Takes the screen saver off the bus, as on a desktop without one.
    void withdraw()
    {
        QDBusConnection::connectToBus(address_, QStringLiteral("fake-screen-saver"))
            .unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
    }

private:
    QProcess daemon_;
    QString address_;
    QThread thread_;
    FakeScreenSaver saver_;
    bool registered_ = false;
    QString failure_;
};

} // namespace corvana::test
