// A store whose disk failed (the kernel refuses every read and write on it with EIO, as on a
// broken disk): its opening and every refused save say the disk failed and what to do, never
// SQLite's words and never that the file is damaged, for the file is whole once the disk is.
#include "platform/store/ObjectStore.h"

#include "platform/store/CorvanaModel.h"
#include "tests/platform/store/StoreTestSupport.h"
#include "tests/support/FailingDisk.h"
#include "tests/support/QtApp.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

namespace corvana {
namespace {

using test::set;

// When the disk fails: with the store closed, or open with its patient saved.
struct FailureMoment
{
    const char* name;
    bool open;
};

void PrintTo(const FailureMoment& c, std::ostream* os)
{
    *os << c.name;
}

class StoreOnFailedDisk : public ::testing::TestWithParam<FailureMoment>
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "an ext4 disk of the test's own takes root to mount";
        test::qtApp();
        disk_.emplace();
        ASSERT_TRUE(disk_->mounted()) << "no ext4 disk could be loop-mounted";
        store.setProblemHandler([this](const QString& message) { told.append(message); });
    }
    void TearDown() override
    {
        store.close();
        disk_.reset();
    }
    QString path() const { return disk_->filePath(QStringLiteral("Corvana.sqlite")); }
    // Told for the failed disk, with what to do, and for nothing else.
    void expectTheDiskFailed(const QString& said) const
    {
        EXPECT_TRUE(said.contains(QStringLiteral("the disk failed"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("Have the disk checked"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QDir::toNativeSeparators(path()))) << said.toStdString();
        for (const char* untrue : {"damaged", "unable to open", "cannot be read", "I/O error"})
            EXPECT_FALSE(said.contains(QString::fromLatin1(untrue))) << said.toStdString();
    }

    std::optional<test::FailingDisk> disk_;
    ObjectStore store{CorvanaModel::model()};
    QStringList told;
};

TEST_P(StoreOnFailedDisk, SaysTheDiskFailedAndNeverThatTheFileIsDamaged)
{
    ASSERT_TRUE(store.open(path()));
    set(store.insert(QStringLiteral("Patient")), "lastname", QStringLiteral("Meier"));
    ASSERT_TRUE(store.save());
    if (!GetParam().open)
        store.close();
    ASSERT_TRUE(disk_->fail());

    if (!GetParam().open)
        EXPECT_FALSE(store.open(path()));
    // Each save again, as the user tries again.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        set(store.insert(QStringLiteral("Patient")), "lastname", QStringLiteral("Keller %1").arg(attempt));
        EXPECT_FALSE(store.save());
        EXPECT_FALSE(store.canSave());
        expectTheDiskFailed(store.problem());
    }
    ASSERT_EQ(told.size(), 1) << "told once: " << told.join(u'\n').toStdString();
    expectTheDiskFailed(told.first());
}

INSTANTIATE_TEST_SUITE_P(Moments, StoreOnFailedDisk,
                         ::testing::Values(FailureMoment{"AtTheOpening", false}, FailureMoment{"WhileOpen", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana
