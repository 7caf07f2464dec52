/*
 * Links a pseudo-terminal under a path of its own and lists that path with the shared port
 * manager; unplugging takes both back and then hangs up, just once, whether the test or the
 * destructor comes first.
 */
#include "tests/support/PluggedDevice.h"

#include "platform/serial/SerialPortManager.h"
#include "tests/support/QtApp.h"

#include <QFile>

namespace corvana::test {

PluggedDevice::PluggedDevice(PtyDevice::Responder responder)
    : path_(dir_.filePath(QStringLiteral("ttySIM0")))
{
    qtApp();
    device.setResponder(std::move(responder));
    plugged_ = !device.path().isEmpty() && QFile::link(device.path(), path_);
    if (plugged_)
        SerialPortManager::shared().addPortPath(path_);
}

PluggedDevice::~PluggedDevice()
{
    unplug();
}

void PluggedDevice::unplug()
{
    if (!plugged_)
        return;
    plugged_ = false;
    QFile::remove(path_);
    SerialPortManager::shared().removePortPath(path_);
    device.hangUp();
}

} // namespace corvana::test
