#include "platform/ble/BleQueue.h"
#include "platform/ble/SimulatedBleCentral.h"
#include "tests/support/LogWatch.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QObject>

#include <atomic>
#include <memory>

namespace corvana {
namespace {

using test::LogWatch;
using test::waitUntil;

constexpr int kQueueEndMs = test::kDefaultWaitMs;
const QString kOwnThreadLine = QStringLiteral("destroyed on its own thread");

// Set once the queue's thread has ended: its context, and this child with it, go with the
// thread's last events. Shared, as the flag may be set after a failed test has returned.
std::shared_ptr<std::atomic<bool>> watchEnd(const BleQueue& queue)
{
    auto ended = std::make_shared<std::atomic<bool>>(false);
    queue.runAndWait([&] {
        auto* child = new QObject(queue.context());
        QObject::connect(child, &QObject::destroyed, [ended] { *ended = true; });
    });
    return ended;
}

class BleQueueRelease : public ::testing::Test {
protected:
    void SetUp() override { test::qtApp(); }
};

TEST_F(BleQueueRelease, QueueDestroyedInItsOwnStepEndsWithoutAborting)
{
    const LogWatch ownThread(kOwnThreadLine);
    auto* queue = new BleQueue(QStringLiteral("corvana.ble.test"));
    const auto ended = watchEnd(*queue);

    queue->post([queue] { delete queue; });

    EXPECT_TRUE(waitUntil([&] { return ended->load(); }, kQueueEndMs)) << "the queue's thread did not end";
    EXPECT_TRUE(ownThread.seen()) << "destroying a queue on its own thread is logged";
}

// The last owner lets go inside a step on the central's queue, as a driver's posted step may.
TEST_F(BleQueueRelease, CentralReleasedInAStepOnItsQueueIsDeletedElsewhere)
{
    const LogWatch ownThread(kOwnThreadLine);
    std::shared_ptr<SimulatedBleCentral> central =
        SimulatedBleCentral::create(nullptr, std::vector<std::shared_ptr<SimulatedGattDevice>> {});
    const auto ended = watchEnd(central->queue());
    const std::weak_ptr<SimulatedBleCentral> watched = central;
    BleQueue& queue = central->queue();

    queue.post([last = std::move(central)]() mutable { last.reset(); });

    EXPECT_TRUE(waitUntil([&] { return ended->load(); }, kQueueEndMs)) << "the central's queue did not end";
    EXPECT_TRUE(watched.expired());
    EXPECT_FALSE(ownThread.seen()) << "the central's queue was destroyed on its own thread";
}

} // namespace
} // namespace corvana
