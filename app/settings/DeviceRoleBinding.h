#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace corvana {

class StressECGDeviceManager;
class ZKStressDevice;

// The device manager's choices checked before a device is driven. The manager keeps the
// driver and port chosen before when a name matches nothing, so a vanished port or a model
// of the other kind would silently drive whatever was chosen earlier; these answers refuse.
// Main thread only.
class DeviceRoleBinding
{
public:
    DeviceRoleBinding() = delete;

    // The role's driver after selecting the model of that name, or null unless it is that model.
    static std::shared_ptr<ZKStressDevice> selectModel(StressECGDeviceManager& manager, const QString& name, int role);

    // Binds the port of that name to the role and opens it; false (and nothing opened) unless
    // the role then holds exactly that port and a driver. `beforeOpen` gets the role's driver
    // first, so that the opening's own notice already reaches whoever it sets up.
    static bool bindAndOpen(StressECGDeviceManager& manager, const QString& port, int role,
                            const std::function<void(const std::shared_ptr<ZKStressDevice>&)>& beforeOpen = {});

    static std::shared_ptr<ZKStressDevice> driverOf(const StressECGDeviceManager& manager, int role);
};

} // namespace corvana
