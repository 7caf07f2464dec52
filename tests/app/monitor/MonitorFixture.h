#pragma once

#include "app/settings/SettingsStore.h"

#include "tests/app/records/RecordsTestSupport.h"
#include "tests/support/QtApp.h"
#include "tests/support/OpenAlerts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace corvana::test {

// The panels at half scale (a 2560-point screen) on the real record store and a settings file
// seeded from the built-in defaults, both in fresh temporary folders.
class MonitorTest : public Records
{
protected:
    static constexpr float kHalf = 0.5f;

    // Before any widget member of a derived fixture is made.
    MonitorTest() { qtApp(); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Records::SetUp());
        settings = std::make_unique<SettingsStore>(settingsDir.filePath(QString::fromLatin1(SettingsStore::kFileName)),
                                                   QStringList{QStringLiteral(":/settings_default.plist")});
    }
    void TearDown() override
    {
        closeAlerts();
        Records::TearDown();
    }

    // Texts of the alerts on screen, oldest first; they are closed.
    static QStringList closeAlerts() { return test::closeAlerts(); }

    // Saved beside the test program (build-folder/artefacts/monitor) for a person to look at.
    static void savePicture(QWidget& widget, const char* name)
    {
        widget.show();
        QCoreApplication::processEvents();
        const QImage image = widget.grab().toImage();
        const QDir dir(QCoreApplication::applicationDirPath() + QStringLiteral("/../artefacts/monitor"));
        QDir().mkpath(dir.path());
        EXPECT_TRUE(image.save(dir.filePath(QStringLiteral("%1.png").arg(QLatin1String(name)))));
        widget.hide();
    }

    QTemporaryDir settingsDir;
    std::unique_ptr<SettingsStore> settings;
};

} // namespace corvana::test
