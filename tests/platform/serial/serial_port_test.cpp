#include "platform/serial/SerialPort.h"
#include "platform/serial/SerialPortDelegate.h"
#include "platform/serial/SerialPortManager.h"
#include "tests/support/PtyDevice.h"
#include "tests/support/QtApp.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace corvana {

using corvana::SerialPacketPattern;
using corvana::SerialPort;
using corvana::SerialPortDelegate;
using corvana::SerialPortManager;
using corvana::SerialRequest;
using corvana::test::PtyDevice;
using corvana::test::qtApp;
using corvana::test::waitUntil;

namespace {

struct Notices : SerialPortDelegate
{
    int opened = 0;
    int closed = 0;
    int removed = 0;
    QStringList errors;
    QByteArray data;
    QList<QVariant> responses;
    QList<QVariant> timeouts;
    QList<QByteArray> packets;

    void serialPortWasRemovedFromSystem(SerialPort&) override { ++removed; }
    void serialPortWasOpened(SerialPort&) override { ++opened; }
    void serialPortWasClosed(SerialPort&) override { ++closed; }
    void serialPortDidEncounterError(SerialPort&, const QString& e) override { errors << e; }
    void serialPortDidReceiveData(SerialPort&, const QByteArray& d) override { data += d; }
    void serialPortDidReceivePacket(SerialPort&, const QByteArray& p, const SerialPacketPattern&) override
    {
        packets << p;
    }
    void serialPortDidReceiveResponse(SerialPort&, const QByteArray&, const SerialRequest& r) override
    {
        responses << r.userInfo;
    }
    void serialPortRequestDidTimeout(SerialPort&, const SerialRequest& r) override { timeouts << r.userInfo; }
};

class SerialPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qtApp();
        ASSERT_FALSE(device.path().isEmpty());
        port = SerialPort::create(device.path());
        port->setDelegate(notices);
    }

    void openPort()
    {
        port->setBaudRate(38400);
        port->open();
        ASSERT_TRUE(waitUntil([&] { return notices->opened == 1; }));
    }

    PtyDevice device;
    std::shared_ptr<Notices> notices = std::make_shared<Notices>();
    std::shared_ptr<SerialPort> port;
};

TEST_F(SerialPortTest, NewPortHasDefaultLineSettings)
{
    EXPECT_EQ(port->dataBits(), 8);
    EXPECT_EQ(port->stopBits(), 1);
    EXPECT_EQ(port->parity(), corvana::SerialParity::None);
    EXPECT_FALSE(port->isOpen());
}

TEST_F(SerialPortTest, OpensPseudoTerminalByPathAndSendsBytes)
{
    openPort();
    EXPECT_TRUE(port->isOpen());
    EXPECT_EQ(port->baudRate(), 38400);
    EXPECT_EQ(port->name(), device.path());
    port->sendData(QByteArray::fromHex("02010000a05003"));
    EXPECT_TRUE(waitUntil([&] { return device.received() == QByteArray::fromHex("02010000a05003"); }));
    EXPECT_TRUE(notices->errors.isEmpty()) << notices->errors.join("; ").toStdString();
}

TEST_F(SerialPortTest, DeliversReceivedBytesOnTheMainThreadInOrder)
{
    openPort();
    device.reply("\x02\x0d");
    device.reply(QByteArray("\x0a\x00\x7f", 3));
    ASSERT_TRUE(waitUntil([&] { return notices->data.size() == 5; }));
    EXPECT_EQ(notices->data, QByteArray("\x02\x0d\x0a\x00\x7f", 5));
}

TEST_F(SerialPortTest, CallsFromAnotherThreadAreHandedToThePortsThread)
{
    openPort();
    std::thread worker([&] {
        for (char c = 'a'; c <= 'e'; ++c)
            port->sendData(QByteArray(1, c));
    });
    worker.join();
    EXPECT_TRUE(waitUntil([&] { return device.received() == "abcde"; }));
}

TEST_F(SerialPortTest, RequestsGoOutOneAtATimeAndAnswerByPattern)
{
    openPort();
    // Echoes only the first command, as a monitor that missed the second one would.
    device.setResponder([](PtyDevice& d, QByteArray& inbox) {
        if (inbox.startsWith("INIT\n\r")) {
            d.reply("INIT\n\r");
            inbox.remove(0, 6);
        }
    });
    const auto request = [](const QByteArray& bytes, const QString& tag) {
        return SerialRequest{bytes, tag, 1.0, SerialPacketPattern{bytes, tag}};
    };
    port->sendRequest(request("INIT\n\r", "first"));
    port->sendRequest(request("STRT\n\r", "second"));
    port->sendRequest(request("DATA\n\r", "third"));
    ASSERT_TRUE(waitUntil([&] { return notices->responses.size() == 1; }));
    EXPECT_EQ(notices->responses.front().toString(), "first");
    // The second is written only after the first was answered, the third only after the time-out.
    ASSERT_TRUE(waitUntil([&] { return device.received() == "INIT\n\rSTRT\n\r"; }));
    ASSERT_TRUE(waitUntil([&] { return device.received() == "INIT\n\rSTRT\n\rDATA\n\r"; }));
    // The time-out is told before the next request is written.
    ASSERT_EQ(notices->timeouts.size(), 1);
    EXPECT_EQ(notices->timeouts.front().toString(), "second");
}

TEST_F(SerialPortTest, ListenersSeePacketsSplitOverReads)
{
    openPort();
    port->startListeningForPackets({"STRT\n\r", "tango"});
    port->startListeningForPackets({"STRT\n\r", "tango"}); // listening twice reports once
    device.reply("xxST");
    ASSERT_TRUE(waitUntil([&] { return notices->data == "xxST"; }));
    device.reply("RT\n\r");
    ASSERT_TRUE(waitUntil([&] { return notices->packets.size() == 1; }));
    device.reply("zz");
    ASSERT_TRUE(waitUntil([&] { return notices->data.endsWith("zz"); }));
    EXPECT_EQ(notices->packets.size(), 1);
}

TEST_F(SerialPortTest, FarEndGoneGivesRemovalNoticeAndCloses)
{
    openPort();
    device.hangUp();
    ASSERT_TRUE(waitUntil([&] { return notices->removed == 1; }));
    EXPECT_TRUE(waitUntil([&] { return !port->isOpen(); }));
    EXPECT_EQ(notices->closed, 1);
}

TEST_F(SerialPortTest, OpeningAMissingDeviceGivesAnErrorNotice)
{
    auto missing = SerialPort::create("/dev/corvana-no-such-port");
    missing->setDelegate(notices);
    missing->open();
    ASSERT_TRUE(waitUntil([&] { return !notices->errors.isEmpty(); }));
    EXPECT_FALSE(missing->isOpen());
    EXPECT_EQ(notices->opened, 0);
}

TEST_F(SerialPortTest, SendingOnAClosedPortWritesNothing)
{
    port->sendData("lost");
    openPort();
    port->sendData("kept");
    EXPECT_TRUE(waitUntil([&] { return device.received() == "kept"; }));
}

// The port holds its delegate weakly: once the last owner lets go, bytes read are told to nobody.
// The object itself is kept alive here to see whether anything still reaches it.
TEST_F(SerialPortTest, DelegateThatWentAwayIsNotCalled)
{
    auto heard = std::make_shared<Notices>();
    auto handedOver = std::shared_ptr<Notices>(heard.get(), [](Notices*) {});
    port->setDelegate(handedOver);
    port->open();
    ASSERT_TRUE(waitUntil([&] { return heard->opened == 1; }));
    // The second request goes out once the answer to the first has been read.
    port->sendRequest({"ASK1", "first", 10.0, {"late", "first"}});
    port->sendRequest({"ASK2", "second", 10.0, {}});
    ASSERT_TRUE(waitUntil([&] { return device.received() == "ASK1"; }));

    const std::weak_ptr<Notices> watch = handedOver;
    handedOver.reset();
    ASSERT_TRUE(watch.expired()) << "the port kept its delegate alive";
    device.reply("late");
    ASSERT_TRUE(waitUntil([&] { return device.received() == "ASK1ASK2"; }));
    EXPECT_TRUE(heard->data.isEmpty());
    EXPECT_TRUE(heard->packets.isEmpty());
    EXPECT_TRUE(heard->responses.isEmpty());
    EXPECT_TRUE(port->isOpen());
}

TEST(SerialPortManagerTest, ListsAddedPseudoTerminalsWhileTheyExist)
{
    qtApp();
    auto& manager = SerialPortManager::shared();
    QList<QStringList> connected;
    QList<QStringList> disconnected;
    QObject context;
    QObject::connect(&manager, &SerialPortManager::portsConnected, &context,
                     [&](const QStringList& paths) { connected << paths; });
    QObject::connect(&manager, &SerialPortManager::portsDisconnected, &context,
                     [&](const QStringList& paths) { disconnected << paths; });
    PtyDevice device;
    // Unplugging is played by removing a link of our own: a closed pty's number can be taken
    // at once by another test program running alongside, so its own path may come back.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ttyCorvanaTest"));
    ASSERT_TRUE(QFile::link(device.path(), path));
    manager.addPortPath(path);

    const auto hasPath = [&](const std::vector<std::shared_ptr<SerialPort>>& ports) {
        return std::any_of(ports.begin(), ports.end(), [&](const auto& p) { return p->path() == path; });
    };
    const auto first = manager.availablePorts();
    ASSERT_TRUE(hasPath(first));
    ASSERT_EQ(connected.size(), 1);
    EXPECT_TRUE(connected.front().contains(path));
    EXPECT_EQ(manager.portWithPath(path), manager.portWithPath(path)) << "one object per path";
    EXPECT_EQ(manager.portWithPath(device.path())->name(), device.path().mid(5));

    ASSERT_TRUE(QFile::remove(path));
    ASSERT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(hasPath(manager.availablePorts()));
    ASSERT_EQ(disconnected.size(), 1);
    EXPECT_TRUE(disconnected.front().contains(path));
    manager.removePortPath(path);
}

} // namespace

namespace {

TEST_F(SerialPortTest, OpenAndWaitFromAnotherThreadAnswersTheRealResult)
{
    std::atomic<bool> opened = false;
    std::atomic<bool> missingOpened = true;
    std::atomic<bool> done = false;
    auto missing = SerialPort::create("/dev/corvana-no-such-port");
    std::thread worker([&] {
        opened = port->openAndWait(2000);
        missingOpened = missing->openAndWait(2000);
        done = true;
    });
    // The port's thread keeps running its loop while the worker waits.
    EXPECT_TRUE(waitUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_TRUE(opened);
    EXPECT_FALSE(missingOpened);
    EXPECT_TRUE(port->openAndWait(100)) << "already open, from the port's own thread";
}

} // namespace

} // namespace corvana
