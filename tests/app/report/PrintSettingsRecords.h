#pragma once

// A store fixture for tests that change the print settings, which live on the program's one
// settings instance: the keys they touch are put back as they were found. `Base` is the
// Records fixture it extends.

#include "app/settings/SettingsStore.h"
#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingsPrintView.h"
#include "tests/app/records/RecordsTestSupport.h"

#include <QStringList>
#include <QVariantList>

#include <cstdint>
#include <iterator>

namespace corvana::test {

template <typename Base>
class PrintSettingsKept : public Base
{
protected:
    // The report's sections, each on or off.
    static constexpr const char* kSectionKeys[] = {
        "Print_SummaryReport", "Print_TabularsReport", "Print_TrendReport", "Print_CyclesReport", "Print_PreTest",
        "Print_Stress",        "Print_Recovery",       "Print_Mark",        "Print_PanoReport"};

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Base::SetUp());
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
        // The settings' panels are built with their window: a test that skipped before it
        // opened one has none to show the keys put back.
        if (UISettingsPrintView* view = SettingsViewController::defaultSettings().printView())
            view->reloadFromDictionary();
        Base::TearDown();
    }

    static SettingsStore& settings() { return SettingsViewController::defaultSettings().store(); }
    // Only these sections are printed.
    static void include(const QStringList& sections)
    {
        for (const char* key : kSectionKeys)
            settings().setValue(QString::fromLatin1(key), sections.contains(QString::fromLatin1(key)));
    }
    // The whole report.
    static void includeAll()
    {
        for (const char* key : kSectionKeys)
            settings().setValue(QString::fromLatin1(key), true);
    }
    static void orientation(bool landscape)
    {
        settings().setValue(QStringLiteral("Print_isLandScape"), qint64(landscape ? 0 : 1)); // 0 is landscape
        reload();
    }
    // The ECG pages in the layout of PrintPageSettings (12x1, 6x2 or 3x4).
    static void layout(int64_t chosen)
    {
        for (qsizetype k = 0; k < std::ssize(kLayoutKeys); ++k)
            settings().setValue(QString::fromLatin1(kLayoutKeys[k]), k == chosen);
        reload();
    }

private:
    // In the order of PrintPageSettings' layouts.
    static constexpr const char* kLayoutKeys[] = {"Print_Layout_12x1", "Print_Layout_6x2", "Print_Layout_3x4"};

    // The settings panels read the stored keys again.
    static void reload()
    {
        SettingsViewController::defaultSettings().viewDidLoad();
        // The settings' panels are built with their window: a test that skipped before it
        // opened one has none to show the keys put back.
        if (UISettingsPrintView* view = SettingsViewController::defaultSettings().printView())
            view->reloadFromDictionary();
    }

    static QStringList touchedKeys()
    {
        QStringList keys{QStringLiteral("Print_isLandScape")};
        for (const char* key : kSectionKeys)
            keys.append(QString::fromLatin1(key));
        for (const char* key : kLayoutKeys)
            keys.append(QString::fromLatin1(key));
        return keys;
    }

    QVariantList previous_;
};

using PrintSettingsRecords = PrintSettingsKept<Records>;

} // namespace corvana::test
