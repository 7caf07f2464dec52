#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace corvana::test {

// The far end of a pseudo-terminal pair standing in for a serial device. The program under
// test opens path() like any serial port; a simulator thread reads what it sends and answers
// through a responder, and a test can also push bytes (stray, split, malformed) at any time.
class PtyDevice
{
public:
    // Called on the simulator thread with all bytes received and not yet consumed; it removes
    // what it has understood from inbox and answers through reply().
    using Responder = std::function<void(PtyDevice& device, QByteArray& inbox)>;

    PtyDevice();
    ~PtyDevice();
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    QString path() const { return path_; }

    void setResponder(Responder responder);
    void reply(const QByteArray& bytes);
    // How many bytes reply() has written so far, the responder's answers included.
    qsizetype bytesSent() const { return sent_.load(); }

    // Everything the program has sent so far, and a way to forget it between steps.
    QByteArray received() const;
    void clearReceived();

    // Closes the far end, as when a USB adapter is pulled: the program's reads fail.
    void hangUp();

private:
    void run();

    QString path_;
    int master_ = -1;
    int slave_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<qsizetype> sent_{0};
    mutable std::mutex mutex_; // guards received_, inbox_ and responder_
    QByteArray received_;
    QByteArray inbox_;
    Responder responder_;
    std::thread thread_;
};

} // namespace corvana::test
