// Fuzz target: the reply parsers of the serial drivers. The bytes reach each driver through
// its port-notice entry (SerialPortDelegate::serialPortDidReceiveData), as a port delivers
// them, between the driver operations that change what the driver expects.
// Input form: SerialDriverFuzzInput.h.

#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortDelegate.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/FuzzQuiet.h"
#include "tests/fuzz/SerialDriverFuzzInput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace corvana::fuzz {
namespace {

// Reads every value reported, so that the sanitizers check each one handed out.
class ReadingDelegate : public ZKStressPortDelegate
{
public:
    void onReceivedTreadmillLoadWithSpeed(float speed, float grade) override { take(speed + grade); }
    void onReceivedErgometerPowerWithPower(float power) override { take(power); }
    void onReceivedErgometerRpmWithRpm(float rpm) override { take(rpm); }
    void onReceivedBPWithSysBP(float sys, float dia, int status) override { take(sys + dia + float(status)); }
    void onReceivedSpO2WithSpO2(float spo2, int status) override { take(spo2 + float(status)); }
    void onErrorWithCode(const QString& code, const QString& details) override { take(float(code.size() + details.size())); }
    void successfully() override { take(1); }
    void deviceIsReadyWithIsReady(bool ready) override { take(float(ready)); }

private:
    void take(float value) { sum_ = sum_ + value; }
    volatile float sum_ = 0;
};

// The drivers' device log goes to Documents/DeviceFile. A file of that name in a private
// Documents folder keeps the log from being made: written on every chunk, it would fill the
// disk in a long run and slow every input down.
void keepDeviceLogClosed()
{
    static QTemporaryDir documents;
    qputenv("CORVANA_DOCUMENTS", documents.path().toUtf8());
    QFile blocker(QDir(documents.path()).filePath(QStringLiteral("DeviceFile")));
    blocker.open(QIODevice::WriteOnly);
}

// The port the notices name; never opened, and the drivers are not bound to it.
SerialPort& noticePort()
{
    static const auto port = SerialPort::create(QStringLiteral("/dev/null"), QStringLiteral("fuzz"));
    return *port;
}

void step(ZKStressDevice& driver, DriverStep what, FuzzInput& input)
{
    switch (what) {
    case DriverStep::Receive: {
        const auto chunk = input.chunk();
        const QByteArray data(reinterpret_cast<const char*>(chunk.data()), qsizetype(chunk.size()));
        static_cast<SerialPortDelegate&>(driver).serialPortDidReceiveData(noticePort(), data);
        break;
    }
    case DriverStep::SetLoad: {
        const float first = loadValue(input.byte());
        driver.setLoad(first, loadValue(input.byte()));
        break;
    }
    case DriverStep::RequestLoad: driver.requestLoad(); break;
    case DriverStep::Start: driver.startDeivce(); break;
    case DriverStep::Stop: driver.stopStressDevice(); break;
    case DriverStep::StartBP: driver.startBP(); break;
    case DriverStep::BreakBP: driver.breakBP(); break;
    case DriverStep::RequestBP: driver.requestBP(); break;
    case DriverStep::ClearBP: driver.clearBP(); break;
    case DriverStep::RequestSpO2: driver.requestSpO2(); break;
    case DriverStep::DeviceState: driver.deviceState(); break;
    case DriverStep::Count: break;
    }
}

} // namespace
} // namespace corvana::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    corvana::fuzz::silenceQtLog();
    corvana::fuzz::keepDeviceLogClosed();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace corvana;
    using namespace corvana::fuzz;
    FuzzInput input(data, size);
    const auto drivers = makeSerialDrivers();
    ZKStressDevice& driver = *drivers[input.byte() % drivers.size()].driver;
    driver.setZk_delegate(std::make_shared<ReadingDelegate>());
    while (!input.atEnd())
        step(driver, DriverStep(input.byte() % uint8_t(DriverStep::Count)), input);
    return 0;
}
