#pragma once

// A store fixture for tests that change the print settings, which live on the program's one
// settings instance: the keys they touch are put back as they were found.

#include "app/settings/SettingsStore.h"
#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingsPrintView.h"
#include "tests/app/records/RecordsTestSupport.h"

#include <QStringList>
#include <QVariantList>

namespace corvana::test {

class PrintSettingsRecords : public Records
{
protected:
    // The report's sections, each on or off.
    static constexpr const char* kSectionKeys[] = {
        "Print_SummaryReport", "Print_TabularsReport", "Print_TrendReport", "Print_CyclesReport", "Print_PreTest",
        "Print_Stress",        "Print_Recovery",       "Print_Mark",        "Print_PanoReport"};

    void SetUp() override
    {
        Records::SetUp();
        for (const QString& key : touchedKeys())
            previous_.append(settings().value(key));
    }
    void TearDown() override
    {
        for (qsizetype i = 0; i < previous_.size(); ++i) {
            if (previous_[i].isValid())
                settings().setValue(touchedKeys()[i], previous_[i]);
            else
                settings().remove(touchedKeys()[i]);
        }
        SettingsViewController::defaultSettings().printView()->reloadFromDictionary();
        Records::TearDown();
    }

    static SettingsStore& settings() { return SettingsViewController::defaultSettings().store(); }
    // Only these sections are printed.
    static void include(const QStringList& sections)
    {
        for (const char* key : kSectionKeys)
            settings().setValue(QString::fromLatin1(key), sections.contains(QString::fromLatin1(key)));
    }
    static void orientation(bool landscape)
    {
        settings().setValue(QStringLiteral("Print_isLandScape"), qint64(landscape ? 0 : 1)); // 0 is landscape
        SettingsViewController::defaultSettings().viewDidLoad();
        SettingsViewController::defaultSettings().printView()->reloadFromDictionary();
    }

private:
    static QStringList touchedKeys()
    {
        QStringList keys{QStringLiteral("Print_isLandScape")};
        for (const char* key : kSectionKeys)
            keys.append(QString::fromLatin1(key));
        return keys;
    }

    QVariantList previous_;
};

} // namespace corvana::test
