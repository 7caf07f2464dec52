#include "platform/power/DisplaySleepAssertion.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QLoggingCategory>

namespace corvana {

namespace {

Q_LOGGING_CATEGORY(lcPower, "corvana.platform.power")

constexpr const char* kService = "org.freedesktop.ScreenSaver";
constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
constexpr const char* kInterface = "org.freedesktop.ScreenSaver";
// A screen-saver service that does not answer must not stall the test controller.
constexpr int kCallTimeoutMs = 2000;

QString applicationName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Corvana") : name;
}

QDBusMessage callScreenSaver(QDBusConnection& bus, const QString& method, const QVariantList& args)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(args);
    return bus.call(call, QDBus::Block, kCallTimeoutMs);
}

} // namespace

uint32_t DisplaySleepAssertion::create(const QString& type, const QString& name, QDBusConnection bus)
{
    if (type != QLatin1String(kNoDisplaySleepType)) {
        qCWarning(lcPower) << "Unknown power assertion type" << type;
        return 0;
    }
    if (!bus.isConnected()) {
        qCInfo(lcPower) << "No session bus; display sleep stays as the desktop sets it.";
        return 0;
    }
    const QDBusMessage reply = callScreenSaver(bus, QStringLiteral("Inhibit"), {applicationName(), name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCInfo(lcPower) << "Screen saver inhibit refused:" << reply.errorName() << reply.errorMessage();
        return 0;
    }
    return reply.arguments().constFirst().toUInt();
}

bool DisplaySleepAssertion::release(uint32_t id, QDBusConnection bus)
{
    if (id == 0 || !bus.isConnected())
        return false;
    const QDBusMessage reply = callScreenSaver(bus, QStringLiteral("UnInhibit"), {id});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCInfo(lcPower) << "Screen saver uninhibit refused:" << reply.errorName() << reply.errorMessage();
        return false;
    }
    return true;
}

} // namespace corvana
