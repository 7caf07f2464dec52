#pragma once

#include <QByteArray>
#include <QString>

namespace corvana {

class SerialPort;
struct SerialPacketPattern;
struct SerialRequest;

// Receiver of one port's notices, all delivered on the thread that owns the port (the main
// thread). Only the removal notice must be handled: the port closes itself right after it.
class SerialPortDelegate
{
public:
    virtual ~SerialPortDelegate() = default;

    virtual void serialPortWasRemovedFromSystem(SerialPort& port) = 0;
    virtual void serialPortWasOpened(SerialPort& /*port*/) {}
    virtual void serialPortWasClosed(SerialPort& /*port*/) {}
    virtual void serialPortDidEncounterError(SerialPort& /*port*/, const QString& /*error*/) {}
    virtual void serialPortDidReceiveData(SerialPort& /*port*/, const QByteArray& /*data*/) {}
    virtual void serialPortDidReceivePacket(SerialPort& /*port*/, const QByteArray& /*packet*/,
                                            const SerialPacketPattern& /*pattern*/) {}
    virtual void serialPortDidReceiveResponse(SerialPort& /*port*/, const QByteArray& /*response*/,
                                              const SerialRequest& /*request*/) {}
    virtual void serialPortRequestDidTimeout(SerialPort& /*port*/, const SerialRequest& /*request*/) {}
};

} // namespace corvana
