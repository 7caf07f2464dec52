#pragma once

#include "tests/support/PtyDevice.h"

#include <QString>
#include <QTemporaryDir>

namespace corvana::test {

// A simulated device on a pseudo-terminal, listed among the machine's serial ports as a
// plugged-in adapter would be. It is listed under a link of its own: a closed pseudo-terminal's
// number may at once be taken by another test program running alongside, so the number is no
// identity, while the link's path belongs to this device alone.
class PluggedDevice
{
public:
    explicit PluggedDevice(PtyDevice::Responder responder = {});
    ~PluggedDevice();
    PluggedDevice(const PluggedDevice&) = delete;
    PluggedDevice& operator=(const PluggedDevice&) = delete;

    QString path() const { return path_; }
    // As the port list shows it.
    QString name() const { return path_; }
    // As when the adapter is pulled: its path leaves the system and the far end hangs up.
    void unplug();

    PtyDevice device;

private:
    QTemporaryDir dir_;
    QString path_;
    bool plugged_ = false;
};

} // namespace corvana::test
