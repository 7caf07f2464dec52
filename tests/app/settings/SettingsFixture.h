#pragma once

#include "app/settings/SettingsStore.h"
#include "ecgtools/controls/UIStandardSelectButton.h"

#include "tests/support/QtApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRectF>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

namespace corvana::test {

// A settings file in a fresh folder, seeded from the built-in default settings.
struct SettingsFolder
{
    QTemporaryDir dir;

    QString settingsPath() const { return dir.filePath(QString::fromLatin1(SettingsStore::kFileName)); }
    std::unique_ptr<SettingsStore> open(const QStringList& seeds = {QStringLiteral(":/settings_default.plist")}) const
    {
        return std::make_unique<SettingsStore>(settingsPath(), seeds);
    }
    QByteArray fileBytes(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

// Sections of a settings panel at half scale, reading and writing a store seeded from the
// built-in default settings.
inline constexpr float kScale = 0.5f;
inline const QRectF kPanel(0, 0, 760, 730);

class SectionTest : public testing::Test
{
protected:
    SectionTest() { qtApp(); }

    // Replaces stored values (an invalid QVariant removes the key).
    void store(std::initializer_list<std::pair<const char*, QVariant>> values)
    {
        for (const auto& [key, value] : values) {
            if (value.isValid())
                settings->setValue(QString::fromLatin1(key), value);
            else
                settings->remove(QString::fromLatin1(key));
        }
    }
    QVariant stored(const char* key) const { return settings->value(QString::fromLatin1(key)); }
    // Writes the file and reads it again, as the next start of the program does. Sections
    // made before hold the old store: make them again.
    void restart()
    {
        ASSERT_TRUE(settings->saveSettings());
        settings = folder.open();
    }

    SettingsFolder folder;
    std::unique_ptr<SettingsStore> settings = folder.open();
};

// The user picks the entry worth `value` from a pull-down: title, value, then its callback.
inline void pick(UIStandardSelectButton* button, float value)
{
    for (const NSItemObject& item : button->availableItems()) {
        if (item.inner() == value) {
            button->setTitle(item.str());
            button->setInner(item.inner());
            if (button->changedHandler())
                button->changedHandler()(item.str());
            return;
        }
    }
    ADD_FAILURE() << "no entry worth " << value;
}

// The alert on show, of that title when one is given.
inline QMessageBox* shownAlert(const QString& title = {})
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (box && box->isVisible() && (title.isEmpty() || box->windowTitle() == title))
            return box;
    }
    return nullptr;
}

// Answers the alert on show with the button of that text.
inline void answer(const QString& button)
{
    QMessageBox* alert = shownAlert();
    ASSERT_NE(alert, nullptr) << "no alert for " << button.toStdString();
    for (QAbstractButton* b : alert->buttons()) {
        if (b->text() == button) {
            b->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << button.toStdString();
}

inline QByteArray builtInSeed()
{
    QFile file(QStringLiteral(":/settings_default.plist"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace corvana::test
