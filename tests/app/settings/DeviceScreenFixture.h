#pragma once

// Device settings and test screens against simulated devices on pseudo-terminals that are
// listed among the machine's serial ports, as plugged-in adapters would be.

#include "devices/StressECGDeviceManager.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "platform/serial/SerialPortManager.h"
#include "tests/app/settings/SettingsFixture.h"
#include "tests/devices/DriverOnPty.h"
#include "tests/support/PluggedDevice.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace corvana::test {

// CRC-16/ARC (reflected A001, start 0), low byte first, of "02 cc 80 02 00 vv".
inline QByteArray crcOfLodeAnswer(uint8_t command, uint8_t value)
{
    uint16_t crc = 0;
    for (const uint8_t b : {uint8_t(0x02), command, uint8_t(0x80), uint8_t(0x02), uint8_t(0x00), value}) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    return QByteArray(1, char(crc & 0xFF)) + char(crc >> 8);
}

// A Lode treadmill that accepts every command and answers the load queries with the raw
// speed and elevation values it was made with (the driver passes them on unscaled).
inline PtyDevice::Responder lodeTreadmill(uint8_t speed, uint8_t elevation)
{
    return [=](PtyDevice& device, QByteArray& inbox) {
        while (inbox.size() >= 3 && inbox.size() >= 6 + uint8_t(inbox[2])) {
            const auto command = uint8_t(inbox[1]);
            if (command == 0x08)
                device.reply(bytes("02 08 80 02 00") + char(speed) + crcOfLodeAnswer(0x08, speed));
            else if (command == 0x0A)
                device.reply(bytes("02 0A 80 02 00") + char(elevation) + crcOfLodeAnswer(0x0A, elevation));
            inbox.remove(0, 6 + uint8_t(inbox[2]));
        }
    };
}

// A Lode OEM treadmill that stays silent until told to answer; then every load query (which
// is also its state query) gets a load answer with the raw speed 50 and grade 3.
struct OEMTreadmillSimulator
{
    std::shared_ptr<std::atomic<bool>> answering = std::make_shared<std::atomic<bool>>(false);

    PtyDevice::Responder responder() const
    {
        return [answering = answering](PtyDevice& device, QByteArray& inbox) {
            // AC 01 cc, two data bytes and two checksum bytes; the set-point frame 09 carries 15 data bytes.
            while (inbox.size() >= 3 && inbox.size() >= (uint8_t(inbox[2]) == 0x09 ? 20 : 7)) {
                const auto command = uint8_t(inbox[2]);
                if (command == 0x0A && answering->load())
                    device.reply(bytes("AC 01 0A 00 0D 01 00 00 00 32 00 03 00 00"));
                inbox.remove(0, command == 0x09 ? 20 : 7);
            }
        };
    }
};

// A SunTech Tango monitor: echoes each command, answers the initialising start with zeros,
// a start or a request for the last reading with sys/dia, and the SpO2 request with spo2.
inline PtyDevice::Responder sunTechMonitor(int sys, int dia, int spo2)
{
    return [=](PtyDevice& device, QByteArray& inbox) {
        while (inbox.size() >= 6) {
            const QByteArray command = inbox.left(6);
            inbox.remove(0, 6);
            device.reply(command);
            const auto field = [](int v) { return QByteArray::number(v).rightJustified(5, '0') + "\n\r"; };
            if (command.startsWith("INIT"))
                device.reply("INITR\n\r00000\n\r00000\n\r00000\n\r");
            else if (command.startsWith("STRT") || command.startsWith("DATA"))
                device.reply("0123A\n\r" + field(sys) + field(dia) + "00000\n\r");
            else if (command.startsWith("SPO2"))
                device.reply(QByteArray::number(spo2).rightJustified(4, '0') + "%\n\r");
        }
    };
}

// One MEDXING oximeter frame: 25 95 at bytes 4-5 and the SpO2 at byte 8.
inline QByteArray medxingFrame(uint8_t spo2)
{
    return bytes("AA 55 0F 08 25 95 00 00") + char(spo2) + bytes("00");
}

// The received bytes without the frames the device is sent on its own (load queries and the
// like), so that what is left is what the screen ordered.
inline QByteArray without(QByteArray received, const QByteArrayList& frames)
{
    for (const QByteArray& frame : frames)
        received.replace(frame, QByteArray());
    return received;
}

template <typename Screen>
Screen* shownScreen()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* screen = qobject_cast<Screen*>(w); screen && screen->isVisible())
            return screen;
    }
    return nullptr;
}

// The user picks the entry shown as `text` from a pull-down's list (the blank entry
// included): title, value, then its callback.
inline void choose(UIStandardSelectButton* selector, const QString& text)
{
    for (const NSItemObject& item : selector->listItems()) {
        if (item.str() == text) {
            selector->setTitle(item.str());
            selector->setInner(item.inner());
            if (auto handler = selector->changedHandler())
                handler(item.str());
            return;
        }
    }
    ADD_FAILURE() << "no entry " << text.toStdString();
}

// Saved beside the test program (build-folder/artefacts/settings) for a person to look at.
inline void saveArtefact(QWidget* widget, const QString& name)
{
    const QDir dir(QCoreApplication::applicationDirPath() + "/../artefacts/settings");
    QDir().mkpath(dir.path());
    EXPECT_TRUE(widget->grab().toImage().save(dir.filePath(name + ".png")));
}

// The device manager of a test, with the port list read, and no window left open after it.
class DeviceRig
{
protected:
    DeviceRig()
    {
        qtApp();
        manager.getPortWithIsSpO2(true);
    }
    ~DeviceRig() { closeWindows(); }

    // Lists the ports now plugged in, as the manager's next poll would.
    void poll() { manager.port(); }

    static void closeWindows()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(w) && w->isVisible())
                w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    StressECGDeviceManager manager;
};

class DeviceScreenTest : public testing::Test, protected DeviceRig
{
};

} // namespace corvana::test
