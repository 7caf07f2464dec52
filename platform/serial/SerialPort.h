#pragma once

#include "platform/serial/SerialPacketPattern.h"
#include "platform/serial/SerialRequest.h"

#include <QObject>
#include <QSerialPort>
#include <QString>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QTimer;

namespace corvana {

class SerialPortDelegate;

enum class SerialParity { None, Odd, Even };

// One serial device by its path, over Qt SerialPort.
// Thread: the object lives on the application's main thread; every call may come from any
// thread and is handed to the main thread in call order, and every notice is delivered there.
class SerialPort : public QObject
{
    Q_OBJECT
public:
    // Made on the calling thread and moved to the application's thread. The last owner may
    // release it from any thread; the object is then deleted on its own thread.
    static std::shared_ptr<SerialPort> create(const QString& path, const QString& name = {});
    ~SerialPort() override;

    QString path() const { return path_; }
    QString name() const { return name_; }

    // A new port: 8 data bits, 1 stop bit, no parity, no flow control, 9600 baud.
    // Settings given while the port is open apply at once.
    void setBaudRate(qint32 baud);
    void setDataBits(int bits);
    void setStopBits(int bits);
    void setParity(SerialParity parity);
    qint32 baudRate() const;
    int dataBits() const;
    int stopBits() const;
    SerialParity parity() const;

    // The one notice receiver; the port keeps only a weak reference.
    void setDelegate(std::weak_ptr<SerialPortDelegate> delegate);
    std::weak_ptr<SerialPortDelegate> delegate() const;

    // Results come back as notices (opened, error), never as return values.
    void open();
    // Opens and answers whether the port is open; from another thread it waits at most
    // timeoutMs for the port's thread (it never blocks that thread on the caller).
    bool openAndWait(int timeoutMs);
    void close();
    bool isOpen() const { return open_.load(); }

    void sendData(const QByteArray& data);
    void sendRequest(const SerialRequest& request);
    void startListeningForPackets(const SerialPacketPattern& pattern);
    void stopListeningForPackets(const SerialPacketPattern& pattern);

    // Called by the port list when the device has gone: removal notice, then close.
    void notifyRemovedFromSystem();

private:
    SerialPort(const QString& path, const QString& name);

    struct LineSettings
    {
        qint32 baud = 9600;
        int dataBits = 8;
        int stopBits = 1;
        SerialParity parity = SerialParity::None;
    };

    template <typename F>
    void onOwnerThread(F&& work);
    template <typename F>
    void notify(F&& call);

    LineSettings lineSettings() const;
    void applyLineSettings();
    void openNow();
    void closeNow();
    void readAvailable();
    void handleError(QSerialPort::SerialPortError error);
    void matchPackets(const QByteArray& data);
    void matchResponse(const QByteArray& data);
    void sendNextRequest();
    void requestTimedOut();

    const QString path_;
    const QString name_;
    QSerialPort* serial_;
    QTimer* requestTimer_;
    std::atomic<bool> open_{false};

    mutable std::mutex mutex_; // guards settings_ and delegate_, read from any thread
    LineSettings settings_;
    std::weak_ptr<SerialPortDelegate> delegate_;

    // Owner thread only.
    bool ignoreLineErrors_ = false;
    std::deque<SerialRequest> queuedRequests_;
    std::optional<SerialRequest> pendingRequest_;
    QByteArray responseBuffer_;
    struct Listener
    {
        SerialPacketPattern pattern;
        QByteArray buffer;
    };
    std::vector<Listener> listeners_;
};

} // namespace corvana
