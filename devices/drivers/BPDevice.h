#pragma once

#include "devices/ZKStressDevice.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvana {

// Tango stress blood-pressure monitor (SunTech): four-letter ASCII commands ending LF CR,
// answers as ASCII text recognised at the end of what has arrived. Received bytes are kept
// as bytes: a stray byte that is no ASCII (line noise) costs only itself.
class BPDevice : public ZKStressDevice
{
public:
    enum class Tango_Type { normal, INIT, START, BREAK, LAST, FINISH, CLEAR, SPO2 };
    static QString text(Tango_Type type);
    static std::optional<Tango_Type> tangoTypeFromText(const QString& text);

    // Far more than the longest answer; older bytes can no longer start one.
    static constexpr qsizetype kMaxReplyBytes = 256;
    static constexpr double kRequestTimeoutSeconds = 1.0;

    using ZKStressDevice::ZKStressDevice;

    QByteArray taskJoint() const;
    bool isINIT() const;
    std::optional<Tango_Type> type() const;

    void setSerialPort(std::shared_ptr<corvana::SerialPort> port) override;
    void startBP() override;
    void breakBP() override;
    void requestBP() override;
    void clearBP() override;
    void requestSpO2() override;

protected:
    void handleReceivedData(const QByteArray& data) override;

private:
    using Reports = std::vector<std::function<void(ZKStressPortDelegate&)>>;

    void sendTangoCommand(const QString& hex, Tango_Type type);
    void handleTangoReply(Reports& reports);
    bool matchSpO2(Reports& reports);
    bool matchInit(Reports& reports);
    bool matchBloodPressure(Reports& reports);

    QByteArray taskJoint_;
    bool isINIT_ = true;
    std::optional<Tango_Type> type_;
};

} // namespace corvana
