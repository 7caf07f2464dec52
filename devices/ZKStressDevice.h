#pragma once

#include "devices/ZKStressPortDelegate.h"
#include "platform/serial/SerialPortDelegate.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace corvana {

class FileManagerTool;

class SerialPort;

// The kind of exercise device a model list is built for.
enum class StressDeviceType { Treadmill, Ergometer };
QString toString(StressDeviceType type);
// Only the exact texts "Treadmill" and "Ergometer" name a kind.
std::optional<StressDeviceType> stressDeviceTypeFromString(const QString& text);

// Device roles; any other number is no role.
enum PortType : int { PortTypeDevice = 0, PortTypeBP = 1, PortTypeSpO2 = 2 };

// Base of every device driver: one device model on one serial port. Every operation does
// nothing here; a driver overrides what its device supports.
// Drivers are made with std::make_shared, so that a port can hold its driver weakly.
// Thread: operations come from the device control thread and the main thread, port notices
// and reports arrive on the main thread; the mutex guards the fields that change after construction.
class ZKStressDevice : public corvana::SerialPortDelegate,
                       public std::enable_shared_from_this<ZKStressDevice>
{
public:
    enum class CommandType { none, setLoad, requestPower, grade, requestSpeed, startBP, breakBP, requestBP };

    // The three model-table forms.
    struct Exercise
    {
        int Treadmill_or_Ergometer = 0;
        QString name;
        int baud = 0;
        int databits = 8;
        int stopbits = 1;
        int parity = 0;
        int getWithBP_SpO2 = 0;
        int setWithBP_SpO2 = 0;
        bool canStopBP = false;
        bool autoSend = true;
        bool actualLoad = false;
    };
    struct BP
    {
        int baud = 0;
        int databits = 8;
        int stopbits = 1;
        int parity = 0;
        bool autoSend = true;
        bool canStopBP = false;
    };
    struct SpO2
    {
        QString name;
        int baud = 0;
        int databits = 8;
        int stopbits = 1;
        int parity = 0;
    };

    ZKStressDevice();
    explicit ZKStressDevice(const Exercise& model);
    explicit ZKStressDevice(const BP& model);
    explicit ZKStressDevice(const SpO2& model);
    ~ZKStressDevice() override;

    FileManagerTool& fm() const { return *fm_; }
    int Treadmill_or_Ergometer() const { return Treadmill_or_Ergometer_; }
    const std::optional<QString>& name() const { return name_; }
    int getWithBP_SpO2() const { return getWithBP_SpO2_; }
    int setWithBP_SpO2() const { return setWithBP_SpO2_; }
    bool autoSend() const { return autoSend_; }
    std::optional<bool> canStopBP() const { return canStopBP_; }
    std::optional<bool> actualLoad() const { return actualLoad_; }
    std::optional<int> databits() const { return databits_; }
    std::optional<int> stopbits() const { return stopbits_; }
    std::optional<int> parity() const { return parity_; }
    int baud() const { return baud_; }
    const std::optional<QString>& port() const { return port_; }
    void setPort(const std::optional<QString>& port) { port_ = port; }

    std::shared_ptr<ZKStressPortDelegate> zk_delegate() const;
    void setZk_delegate(std::shared_ptr<ZKStressPortDelegate> delegate);

    std::shared_ptr<corvana::SerialPort> serialPort() const;
    // Stores the port and its path; the base form does not listen to the port.
    virtual void setSerialPort(std::shared_ptr<corvana::SerialPort> port);
    std::optional<QString> protPath() const;

    bool isState() const;
    float requestGrade() const;
    float requestSpeed() const;

    // Speed in km/h and grade in %, or power in W (second value ignored by ergometers).
    virtual void setLoad(float kmph_or_power, float grade);
    virtual void requestLoad();
    virtual void startDeivce();
    virtual void stopStressDevice();
    virtual void startBP();
    virtual void breakBP();
    virtual void requestBP();
    virtual void clearBP();
    virtual void requestSpO2();
    virtual void deviceState();

protected:
    // Driver form of the port assignment: also become the port's one notice receiver.
    void listenToSerialPort(std::shared_ptr<corvana::SerialPort> port);

    // Writes bytes on the port, or drops them when there is none.
    void sendBytes(const QByteArray& bytes);
    // Hex text (blanks allowed between byte pairs) as one write.
    void sendHex(const QString& hex);

    // Calls the delegate outside every lock; nothing happens without one.
    void report(const std::function<void(ZKStressPortDelegate&)>& call);
    void reportError(const QString& code, const QString& details);

    // Error code of a refused or clamped set-point.
    static constexpr const char* kSetPointErrorCode = "SETPOINT";

    // A set-point checked against what the model's frame can carry. Non-finite values are
    // refused (none), values outside [min, max] are clamped; both are reported as errors.
    std::optional<float> checkedSetPoint(float value, float min, float max, const QString& what,
                                         const QString& unit);

    // Braking power as the three ASCII digits the ergometers take (0 to 999 W, truncated
    // to whole watts), checked as a set-point; none when refused.
    static constexpr float kMaxErgometerPowerW = 999.0f;
    std::optional<QByteArray> checkedPowerDigits(float watts);

    // Bytes received from the port, on the main thread.
    virtual void handleReceivedData(const QByteArray& /*data*/) {}

    // Received bytes in the device log: a noisy line must not fill the disk, so a driver logs
    // each received chunk once, and no log entry holds more than the first kLoggedBytes.
    static constexpr qsizetype kLoggedBytes = 64;
    // Upper-case hex of the first kLoggedBytes bytes, then " (+N more)" for the rest.
    static QString loggedHex(const QByteArray& bytes);
    // One device-log entry for a received chunk: "received N bytes: " and loggedHex.
    void logReceived(const QByteArray& chunk) const;

    void setIsState(bool value);
    void setRequestGrade(float value);
    void setRequestSpeed(float value);

    // Guards this object's changing fields; drivers guard their own reply state with it too.
    // Never held while reporting.
    mutable std::recursive_mutex mutex_;

private:
    // The serial line settings that every model-table form carries.
    template <class Model>
    void takeLineSettings(const Model& model)
    {
        baud_ = model.baud;
        databits_ = model.databits;
        stopbits_ = model.stopbits;
        parity_ = model.parity;
    }

    void serialPortWasRemovedFromSystem(corvana::SerialPort& port) override;
    void serialPortWasOpened(corvana::SerialPort& port) override;
    void serialPortDidEncounterError(corvana::SerialPort& port, const QString& error) override;
    void serialPortDidReceiveData(corvana::SerialPort& port, const QByteArray& data) override;

    FileManagerTool* fm_;
    int Treadmill_or_Ergometer_ = 0;
    std::optional<QString> name_;
    int getWithBP_SpO2_ = 0;
    bool autoSend_ = true;
    std::optional<QString> port_;
    std::optional<bool> canStopBP_;
    std::optional<bool> actualLoad_;
    std::optional<int> databits_;
    std::optional<int> stopbits_;
    std::optional<int> parity_;
    int baud_ = 0;
    int setWithBP_SpO2_ = 0;

    std::shared_ptr<ZKStressPortDelegate> zk_delegate_;
    std::shared_ptr<corvana::SerialPort> serialPort_;
    std::optional<QString> protPath_;
    bool isState_ = false;
    float requestGrade_ = -1.0f;
    float requestSpeed_ = -1.0f;
};

} // namespace corvana
