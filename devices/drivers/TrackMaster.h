#pragma once

#include "devices/MainThreadTimer.h"
#include "devices/ZKStressDevice.h"

#include <QByteArray>

#include <chrono>
#include <memory>
#include <optional>

namespace corvana {

// Trackmaster treadmill: single command bytes, set-points as four ASCII digits (tenths of
// mph, tenths of a percent); answers are status bytes and D1/D2 plus four digits. Stopping
// brings speed and grade to 0 and switches the belt off only once it reports rest.
class TrackMaster : public ZKStressDevice
{
public:
    static constexpr float kMinMovingSpeedKmh = 0.7f;
    static constexpr float kMaxSpeedKmh = 19.0f;
    static constexpr float kMinGradePercent = 0.5f;
    static constexpr int kMaxGradeTenths = 250;
    static constexpr std::chrono::milliseconds kLoadQueryInterval{800};
    static constexpr int kStopTickMs = 1000;
    static constexpr qsizetype kAnswerBytes = 5; // D1 or D2 and four digits

    using ZKStressDevice::ZKStressDevice;
    ~TrackMaster() override;

    bool isStop() const;
    bool isStaticState() const;
    QByteArray result() const;

    void setSerialPort(std::shared_ptr<corvana::SerialPort> port) override;
    void startDeivce() override;
    void setLoad(float kmph, float grade) override;
    void requestLoad() override;
    void deviceState() override;
    void stopStressDevice() override;

    // One tick of the stop sequence (main thread).
    void stoping();

protected:
    void handleReceivedData(const QByteArray& data) override;

private:
    using Reports = std::vector<std::function<void(ZKStressPortDelegate&)>>;

    void setTrackMasterSpeed(float kmph);
    void setTrackMasterGrade(float grade);
    void sendLoadRequest();
    void sendAsciiCommand(uint8_t command, const QByteArray& digits = {});
    bool handleStatusByte(Reports& reports);
    bool handleLoadAnswer(Reports& reports);
    std::optional<int> answerDigits() const;
    void logInvalidData();

    QByteArray result_;
    bool invalidLogged_ = false; // for the chunk being handled
    bool isStop_ = false;
    bool isStaticState_ = false;
    std::optional<std::chrono::steady_clock::time_point> beforDate_;
    std::unique_ptr<MainThreadTimer> timer_;
};

} // namespace corvana
