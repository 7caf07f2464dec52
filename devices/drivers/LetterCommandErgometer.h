#pragma once

#include "devices/ZKStressDevice.h"

#include <QByteArrayList>

namespace corvana {

// The ergometers driven with one-letter ASCII commands ending in CR and the power as three
// digits; the models differ only in a few letters, given by commands().
class LetterCommandErgometer : public ZKStressDevice
{
public:
    struct Commands
    {
        QByteArray powerPrefix;      // before the three power digits
        QByteArrayList requestLoad;
        QByteArray start;
        int stopRepeats = 0;         // "F" this many times
        QByteArrayList startBP;
    };

    using ZKStressDevice::ZKStressDevice;

    void setSerialPort(std::shared_ptr<corvana::SerialPort> port) override;
    void setLoad(float watts, float grade) override;
    void requestLoad() override;
    void startDeivce() override;
    void stopStressDevice() override;
    void startBP() override;
    void breakBP() override;
    void requestBP() override;

protected:
    virtual const Commands& commands() const = 0;
    // Each command is its text and a CR, written as one block.
    void sendLetterCommand(const QByteArray& text);
};

} // namespace corvana
