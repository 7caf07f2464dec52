#include "app/settings/DeviceRoleBinding.h"

#include "devices/StressECGDeviceManager.h"
#include "platform/serial/SerialPort.h"

namespace corvana {

namespace {

std::shared_ptr<SerialPort> portOf(const StressECGDeviceManager& manager, int role)
{
    switch (role) {
    case PortTypeDevice: return manager.devicePort();
    case PortTypeBP: return manager.BPPort();
    case PortTypeSpO2: return manager.SpO2Port();
    default: return nullptr;
    }
}

} // namespace

std::shared_ptr<ZKStressDevice> DeviceRoleBinding::driverOf(const StressECGDeviceManager& manager, int role)
{
    switch (role) {
    case PortTypeDevice: return manager.currentDevice();
    case PortTypeBP: return manager.BPD();
    case PortTypeSpO2: return manager.SpO2D();
    default: return nullptr;
    }
}

std::shared_ptr<ZKStressDevice> DeviceRoleBinding::selectModel(StressECGDeviceManager& manager, const QString& name,
                                                               int role)
{
    auto driver = manager.getSelectedWithDevice(name, role);
    return driver && driver->name() == name ? driver : nullptr;
}

bool DeviceRoleBinding::bindAndOpen(StressECGDeviceManager& manager, const QString& port, int role,
                                    const std::function<void(const std::shared_ptr<ZKStressDevice>&)>& beforeOpen)
{
    manager.selectedPortWithPort(port, role);
    const auto bound = portOf(manager, role);
    const auto driver = driverOf(manager, role);
    if (port.isEmpty() || !bound || bound->name() != port || !driver)
        return false;
    if (beforeOpen)
        beforeOpen(driver);
    return manager.openPortWithType(role);
}

} // namespace corvana
