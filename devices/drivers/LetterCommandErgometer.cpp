#include "devices/drivers/LetterCommandErgometer.h"

namespace corvana {

void LetterCommandErgometer::setSerialPort(std::shared_ptr<corvana::SerialPort> port)
{
    listenToSerialPort(std::move(port));
}

void LetterCommandErgometer::sendLetterCommand(const QByteArray& text)
{
    sendBytes(text + '\r');
}

void LetterCommandErgometer::setLoad(float watts, float)
{
    if (const auto digits = checkedPowerDigits(watts))
        sendLetterCommand(commands().powerPrefix + *digits);
}

void LetterCommandErgometer::requestLoad()
{
    for (const QByteArray& command : commands().requestLoad)
        sendLetterCommand(command);
}

void LetterCommandErgometer::startDeivce()
{
    sendLetterCommand(commands().start);
}

void LetterCommandErgometer::stopStressDevice()
{
    for (int i = 0; i < commands().stopRepeats; ++i)
        sendLetterCommand("F");
}

void LetterCommandErgometer::startBP()
{
    for (const QByteArray& command : commands().startBP)
        sendLetterCommand(command);
}

void LetterCommandErgometer::breakBP() {}

void LetterCommandErgometer::requestBP()
{
    sendLetterCommand("O");
}

} // namespace corvana
