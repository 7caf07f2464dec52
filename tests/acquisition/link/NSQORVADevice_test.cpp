#include "acquisition/link/NSQORVADevice.h"
#include "tests/acquisition/link/QtPrinters.h"
#include "tests/support/QtApp.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvana {
namespace {

// The user settings of this test program live in a fresh temporary folder, never in the real
// home folder. QSettings keeps the last path it was given, so later tests of this program
// write under /tmp as well. Settings need an organisation name, as the application sets one.
class LastConnectedDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::qtApp();
        ASSERT_TRUE(folder.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        previousOrganisation = QCoreApplication::organizationName();
        QCoreApplication::setOrganizationName("corvana-tests");
    }
    void TearDown() override { QCoreApplication::setOrganizationName(previousOrganisation); }

    QTemporaryDir folder;
    QString previousOrganisation;
};

TEST_F(LastConnectedDeviceTest, NothingStoredGivesNoName)
{
    EXPECT_TRUE(NSQORVADevice::lastConnectedDevice().isNull());
}

TEST_F(LastConnectedDeviceTest, SavedNameIsReadBackFromTheSettingsFile)
{
    EXPECT_TRUE(NSQORVADevice::saveLastConnectDeviceName("QORVA12345"));
    EXPECT_EQ(NSQORVADevice::lastConnectedDevice(), "QORVA12345");
    EXPECT_TRUE(NSQORVADevice::saveLastConnectDeviceName("QORVA54321"));
    EXPECT_EQ(NSQORVADevice::lastConnectedDevice(), "QORVA54321");

    const QSettings settings;
    EXPECT_TRUE(settings.fileName().startsWith(folder.path())) << settings.fileName().toStdString();
    ASSERT_TRUE(QFile::exists(settings.fileName()));
    EXPECT_EQ(settings.value("LAST_CONNECTED_DEVICE_NAME").toString(), "QORVA54321");
}

TEST_F(LastConnectedDeviceTest, UnwritableSettingsAreReportedAsFailure)
{
    // A settings folder below a plain file can never be made, not even by root.
    QFile blocker(folder.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, blocker.fileName() + "/settings");
    EXPECT_FALSE(NSQORVADevice::saveLastConnectDeviceName("QORVA12345"));
}

} // namespace
} // namespace corvana
