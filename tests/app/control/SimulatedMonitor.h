#pragma once

#include "tests/support/PtyDevice.h"

#include <QByteArray>

#include <atomic>
#include <mutex>

namespace corvana::test {

inline const QByteArray kInitReply = "INITR\n\r00000\n\r00000\n\r00000\n\r";

// A Tango monitor: echoes each six-byte command, answers the initialisation, and answers a
// start with the pressure it is given (none: it stays silent).
class SimulatedMonitor
{
public:
    void answer(const QByteArray& systolic, const QByteArray& diastolic)
    {
        std::scoped_lock lock(mutex_);
        reply_ = "0123A\n\r" + systolic + "\n\r" + diastolic + "\n\r00000\n\r";
    }
    void stayQuiet()
    {
        std::scoped_lock lock(mutex_);
        reply_.clear();
    }
    int starts() const { return starts_; }

    void respond(PtyDevice& device, QByteArray& inbox)
    {
        while (inbox.size() >= 6) {
            const QByteArray command = inbox.left(6);
            inbox.remove(0, 6);
            device.reply(command);
            if (command == "INIT\n\r") {
                device.reply(kInitReply);
            } else if (command == "STRT\n\r") {
                ++starts_;
                std::scoped_lock lock(mutex_);
                if (!reply_.isEmpty())
                    device.reply(reply_);
            }
        }
    }

private:
    std::mutex mutex_;
    QByteArray reply_;
    std::atomic<int> starts_{0};
};

} // namespace corvana::test
