#pragma once

#include <QDBusConnection>
#include <QString>

#include <cstdint>

namespace corvana {

// Keeps the display awake while an ECG records, through the desktop session's
// org.freedesktop.ScreenSaver Inhibit/UnInhibit on the session D-Bus.
// Without a session bus or screen-saver service every call is a logged no-op.
class DisplaySleepAssertion
{
public:
    static constexpr const char* kNoDisplaySleepType = "NoDisplaySleepAssertion";

    // Takes an assertion of the given type (only kNoDisplaySleepType is known) named
    // `name`; returns its identifier, 0 when it could not be taken.
    static uint32_t create(const QString& type, const QString& name,
                           QDBusConnection bus = QDBusConnection::sessionBus());

    // Releases an assertion taken by create(); false when the identifier is 0 or the
    // session refused.
    static bool release(uint32_t id, QDBusConnection bus = QDBusConnection::sessionBus());
};

} // namespace corvana
