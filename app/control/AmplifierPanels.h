#pragma once

#include <QString>

#include <functional>

namespace corvana {

class NSQORVAConnect;

// What the amplifier connection shows on the main screen. The screen implements it.
class AmplifierPanels
{
public:
    // The left panel's amplifier box.
    enum State { Connecting = 2, Connected = 3, Lost = 4 };

    virtual ~AmplifierPanels() = default;

    virtual void setAmplifierState(State state, const QString& name) = 0;
    virtual void setAmplifierRate(int rate) = 0;
    // The real-time view's sampling rate.
    virtual void setECGRate(float rate) = 0;
    // The device check sheet follows the current connection.
    virtual void setConnecterECG(NSQORVAConnect* connecter) = 0;
    // A warning with one destructive action, "Stop"; shown until dismissed.
    virtual void showDisconnectAlert(const QString& title, const QString& message, std::function<void()> stop) = 0;
    virtual void dismissDisconnectAlert() = 0;
};

} // namespace corvana
