#include "tests/support/PtyDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace corvana::test {

namespace {

constexpr int kPollIntervalMs = 10;

void makeRaw(int fd)
{
    termios tio{};
    if (tcgetattr(fd, &tio) == 0) {
        cfmakeraw(&tio);
        tcsetattr(fd, TCSANOW, &tio);
    }
}

} // namespace

PtyDevice::PtyDevice()
{
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return;
    }
    // Raw on both sides: no line discipline may turn CR into LF or eat control bytes.
    makeRaw(master_);
    makeRaw(slave_);
    path_ = QString::fromLocal8Bit(name);
    thread_ = std::thread([this] { run(); });
}

PtyDevice::~PtyDevice()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    hangUp();
    if (slave_ >= 0)
        ::close(slave_);
}

void PtyDevice::setResponder(Responder responder)
{
    std::scoped_lock lock(mutex_);
    responder_ = std::move(responder);
}

void PtyDevice::reply(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (master_ >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
        sent_ += n;
    }
}

QByteArray PtyDevice::received() const
{
    std::scoped_lock lock(mutex_);
    return received_;
}

void PtyDevice::clearReceived()
{
    std::scoped_lock lock(mutex_);
    received_.clear();
}

void PtyDevice::hangUp()
{
    // Stop reading first so the simulator never touches a closed descriptor.
    stop_ = true;
    if (thread_.joinable() && std::this_thread::get_id() != thread_.get_id())
        thread_.join();
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
}

void PtyDevice::run()
{
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, kPollIntervalMs) <= 0 || !(p.revents & POLLIN))
            continue;
        char buf[512];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0)
            continue;
        Responder responder;
        QByteArray inbox;
        {
            std::scoped_lock lock(mutex_);
            received_.append(buf, n);
            inbox_.append(buf, n);
            responder = responder_;
            inbox = inbox_;
        }
        if (!responder)
            continue;
        const qsizetype before = inbox.size();
        responder(*this, inbox);
        std::scoped_lock lock(mutex_);
        inbox_.remove(0, before - inbox.size());
    }
}

} // namespace corvana::test
