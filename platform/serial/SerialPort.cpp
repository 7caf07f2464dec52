#include "platform/serial/SerialPort.h"

#include "platform/serial/SerialPortDelegate.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>

#include <poll.h>

#include <cmath>
#include <future>

Q_LOGGING_CATEGORY(lcSerial, "corvana.serial")

namespace corvana {

namespace {

// Enough for any answer a device sends; older bytes can no longer start a match.
constexpr qsizetype kMaxMatchBufferBytes = 4096;

void keepTail(QByteArray& buffer, qsizetype keep)
{
    if (buffer.size() > keep)
        buffer.remove(0, buffer.size() - keep);
}

QSerialPort::StopBits toQt(int stopBits)
{
    return stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop;
}

QSerialPort::DataBits toQtDataBits(int bits)
{
    switch (bits) {
    case 5: return QSerialPort::Data5;
    case 6: return QSerialPort::Data6;
    case 7: return QSerialPort::Data7;
    default: return QSerialPort::Data8;
    }
}

QSerialPort::Parity toQt(SerialParity parity)
{
    switch (parity) {
    case SerialParity::Odd: return QSerialPort::OddParity;
    case SerialParity::Even: return QSerialPort::EvenParity;
    case SerialParity::None: break;
    }
    return QSerialPort::NoParity;
}

// The far end has gone (USB adapter pulled, pseudo-terminal master closed): reads then fail
// with whatever errno the driver picks, but the descriptor reports a hang-up.
bool hungUp(QSerialPort& serial)
{
    pollfd p{int(serial.handle()), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

} // namespace

std::shared_ptr<SerialPort> SerialPort::create(const QString& path, const QString& name)
{
    auto* port = new SerialPort(path, name.isEmpty() ? path : name);
    if (auto* app = QCoreApplication::instance(); app && port->thread() != app->thread())
        port->moveToThread(app->thread());
    return std::shared_ptr<SerialPort>(port, [](SerialPort* p) {
        if (QThread::currentThread() == p->thread())
            delete p;
        else
            p->deleteLater();
    });
}

SerialPort::SerialPort(const QString& path, const QString& name)
    : path_(path)
    , name_(name)
    , serial_(new QSerialPort(this))
    , requestTimer_(new QTimer(this))
{
    requestTimer_->setSingleShot(true);
    connect(requestTimer_, &QTimer::timeout, this, &SerialPort::requestTimedOut);
    connect(serial_, &QSerialPort::readyRead, this, &SerialPort::readAvailable);
    connect(serial_, &QSerialPort::errorOccurred, this, &SerialPort::handleError);
}

SerialPort::~SerialPort() = default;

template <typename F>
void SerialPort::onOwnerThread(F&& work)
{
    if (QThread::currentThread() == thread())
        work();
    else
        QMetaObject::invokeMethod(this, std::forward<F>(work), Qt::QueuedConnection);
}

// The delegate is looked up per notice and called without any lock held.
template <typename F>
void SerialPort::notify(F&& call)
{
    std::shared_ptr<SerialPortDelegate> delegate;
    {
        std::scoped_lock lock(mutex_);
        delegate = delegate_.lock();
    }
    if (delegate)
        call(*delegate);
}

void SerialPort::setBaudRate(qint32 baud)
{
    {
        std::scoped_lock lock(mutex_);
        settings_.baud = baud;
    }
    onOwnerThread([this] { applyLineSettings(); });
}

void SerialPort::setDataBits(int bits)
{
    {
        std::scoped_lock lock(mutex_);
        settings_.dataBits = bits;
    }
    onOwnerThread([this] { applyLineSettings(); });
}

void SerialPort::setStopBits(int bits)
{
    {
        std::scoped_lock lock(mutex_);
        settings_.stopBits = bits;
    }
    onOwnerThread([this] { applyLineSettings(); });
}

void SerialPort::setParity(SerialParity parity)
{
    {
        std::scoped_lock lock(mutex_);
        settings_.parity = parity;
    }
    onOwnerThread([this] { applyLineSettings(); });
}

SerialPort::LineSettings SerialPort::lineSettings() const
{
    std::scoped_lock lock(mutex_);
    return settings_;
}

qint32 SerialPort::baudRate() const { return lineSettings().baud; }
int SerialPort::dataBits() const { return lineSettings().dataBits; }
int SerialPort::stopBits() const { return lineSettings().stopBits; }
SerialParity SerialPort::parity() const { return lineSettings().parity; }

void SerialPort::setDelegate(std::weak_ptr<SerialPortDelegate> delegate)
{
    std::scoped_lock lock(mutex_);
    delegate_ = std::move(delegate);
}

std::weak_ptr<SerialPortDelegate> SerialPort::delegate() const
{
    std::scoped_lock lock(mutex_);
    return delegate_;
}

void SerialPort::open()
{
    onOwnerThread([this] { openNow(); });
}

bool SerialPort::openAndWait(int timeoutMs)
{
    if (QThread::currentThread() == thread()) {
        openNow();
        return isOpen();
    }
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    QMetaObject::invokeMethod(this, [this, done] {
        openNow();
        done->set_value();
    }, Qt::QueuedConnection);
    finished.wait_for(std::chrono::milliseconds(timeoutMs));
    return isOpen();
}

void SerialPort::close()
{
    onOwnerThread([this] { closeNow(); });
}

void SerialPort::applyLineSettings()
{
    const LineSettings s = lineSettings();
    serial_->setBaudRate(s.baud);
    serial_->setDataBits(toQtDataBits(s.dataBits));
    serial_->setStopBits(toQt(s.stopBits));
    serial_->setParity(toQt(s.parity));
    serial_->setFlowControl(QSerialPort::NoFlowControl);
}

void SerialPort::openNow()
{
    if (serial_->isOpen())
        return;
    serial_->setPortName(path_);
    applyLineSettings();
    if (!serial_->open(QIODevice::ReadWrite))
        return; // the failure arrives as an error notice
    // Lines low, as the devices expect; a pseudo-terminal has no modem lines, which is no fault.
    ignoreLineErrors_ = true;
    serial_->setDataTerminalReady(false);
    serial_->setRequestToSend(false);
    ignoreLineErrors_ = false;
    serial_->clearError();
    open_ = true;
    notify([this](SerialPortDelegate& d) { d.serialPortWasOpened(*this); });
}

void SerialPort::closeNow()
{
    queuedRequests_.clear();
    pendingRequest_.reset();
    requestTimer_->stop();
    responseBuffer_.clear();
    for (Listener& l : listeners_)
        l.buffer.clear();
    if (!serial_->isOpen())
        return;
    serial_->close();
    open_ = false;
    notify([this](SerialPortDelegate& d) { d.serialPortWasClosed(*this); });
}

void SerialPort::notifyRemovedFromSystem()
{
    onOwnerThread([this] {
        notify([this](SerialPortDelegate& d) { d.serialPortWasRemovedFromSystem(*this); });
        closeNow();
    });
}

void SerialPort::sendData(const QByteArray& data)
{
    onOwnerThread([this, data] {
        if (!serial_->isOpen()) {
            qCWarning(lcSerial) << "dropped" << data.size() << "bytes for closed port" << path_;
            return;
        }
        serial_->write(data);
    });
}

void SerialPort::sendRequest(const SerialRequest& request)
{
    onOwnerThread([this, request] {
        if (!serial_->isOpen()) {
            qCWarning(lcSerial) << "dropped a request for closed port" << path_;
            return;
        }
        queuedRequests_.push_back(request);
        if (!pendingRequest_)
            sendNextRequest();
    });
}

void SerialPort::startListeningForPackets(const SerialPacketPattern& pattern)
{
    onOwnerThread([this, pattern] {
        for (const Listener& l : listeners_) {
            if (l.pattern == pattern)
                return;
        }
        listeners_.push_back({pattern, {}});
    });
}

void SerialPort::stopListeningForPackets(const SerialPacketPattern& pattern)
{
    onOwnerThread([this, pattern] {
        std::erase_if(listeners_, [&](const Listener& l) { return l.pattern == pattern; });
    });
}

void SerialPort::sendNextRequest()
{
    pendingRequest_.reset();
    responseBuffer_.clear();
    if (queuedRequests_.empty() || !serial_->isOpen())
        return;
    pendingRequest_ = std::move(queuedRequests_.front());
    queuedRequests_.pop_front();
    serial_->write(pendingRequest_->data);
    if (pendingRequest_->timeoutSeconds > 0.0)
        requestTimer_->start(static_cast<int>(std::ceil(pendingRequest_->timeoutSeconds * 1000.0)));
}

void SerialPort::requestTimedOut()
{
    if (!pendingRequest_)
        return;
    const SerialRequest request = *pendingRequest_;
    notify([this, &request](SerialPortDelegate& d) { d.serialPortRequestDidTimeout(*this, request); });
    sendNextRequest();
}

void SerialPort::readAvailable()
{
    const QByteArray data = serial_->readAll();
    if (data.isEmpty())
        return;
    notify([this, &data](SerialPortDelegate& d) { d.serialPortDidReceiveData(*this, data); });
    matchPackets(data);
    matchResponse(data);
}

void SerialPort::matchPackets(const QByteArray& data)
{
    // Copy: a receiver may stop listening from inside the notice.
    std::vector<SerialPacketPattern> found;
    for (Listener& l : listeners_) {
        if (l.pattern.bytes.isEmpty())
            continue;
        l.buffer += data;
        const qsizetype at = l.buffer.lastIndexOf(l.pattern.bytes);
        if (at >= 0) {
            l.buffer.remove(0, at + l.pattern.bytes.size());
            found.push_back(l.pattern);
        }
        keepTail(l.buffer, std::max(kMaxMatchBufferBytes, l.pattern.bytes.size()));
    }
    for (const SerialPacketPattern& pattern : found)
        notify([&](SerialPortDelegate& d) { d.serialPortDidReceivePacket(*this, pattern.bytes, pattern); });
}

void SerialPort::matchResponse(const QByteArray& data)
{
    if (!pendingRequest_)
        return;
    responseBuffer_ += data;
    const QByteArray& expected = pendingRequest_->response.bytes;
    if (expected.isEmpty() || !responseBuffer_.contains(expected)) {
        keepTail(responseBuffer_, std::max(kMaxMatchBufferBytes, expected.size()));
        return;
    }
    requestTimer_->stop();
    const SerialRequest request = *pendingRequest_;
    notify([&](SerialPortDelegate& d) { d.serialPortDidReceiveResponse(*this, expected, request); });
    sendNextRequest();
}

void SerialPort::handleError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError)
        return;
    if (ignoreLineErrors_ && error == QSerialPort::UnsupportedOperationError)
        return;
    // A device that vanished while open (unplugged, far end of a pseudo-terminal closed).
    const bool readFailed = error == QSerialPort::ResourceError || error == QSerialPort::ReadError;
    if (serial_->isOpen() && readFailed && (error == QSerialPort::ResourceError || hungUp(*serial_))) {
        qCInfo(lcSerial) << "port" << path_ << "removed:" << serial_->errorString();
        notifyRemovedFromSystem();
        return;
    }
    const QString text = serial_->errorString();
    qCWarning(lcSerial) << "port" << path_ << "error:" << text;
    notify([this, &text](SerialPortDelegate& d) { d.serialPortDidEncounterError(*this, text); });
}

} // namespace corvana
