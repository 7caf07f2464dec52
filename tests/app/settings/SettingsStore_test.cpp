#include "app/settings/SettingsStore.h"
#include "platform/plist/PropertyList.h"

#include "tests/app/settings/SettingsFixture.h"
#include "tests/support/FileSizeLimit.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace corvana {
namespace {

using test::builtInSeed;
using test::FileSizeLimit;
using test::SettingsFolder;

constexpr rlim_t kTinyFileLimit = 512; // bytes: less than any settings file

// In a death-test child: saves with files limited to a few bytes, so the kernel ends the
// process while the new file is being written.
void saveAndExit(SettingsStore& store)
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    FileSizeLimit limit(kTinyFileLimit, false);
    store.saveSettings();
    std::exit(0);
}

TEST(SettingsStore, FirstStartWritesTheSeedBeforeAnySave)
{
    SettingsFolder folder;
    ASSERT_FALSE(QFileInfo::exists(folder.settingsPath()));
    const auto store = folder.open();

    EXPECT_EQ(folder.fileBytes(folder.settingsPath()), builtInSeed());
    EXPECT_TRUE(store->startupNotice().isEmpty());
    EXPECT_EQ(store->value(QStringLiteral("st_duration")).toString(), QStringLiteral("60"));
}

TEST(SettingsStore, RootIsOneFlatDictionaryWithOnlyTheDisplaySettingsNested)
{
    SettingsFolder folder;
    const QVariantMap dictionary = folder.open()->settingsDictionary();
    ASSERT_FALSE(dictionary.isEmpty());
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        if (it.key() == QStringLiteral("ECG_Review"))
            EXPECT_EQ(it.value().typeId(), QMetaType::QVariantMap);
        else
            EXPECT_NE(it.value().typeId(), QMetaType::QVariantMap) << it.key().toStdString();
    }
}

TEST(SettingsStore, AnExistingFileIsReadNotReseeded)
{
    SettingsFolder folder;
    folder.writeFile(QString::fromLatin1(SettingsStore::kFileName),
                     PropertyList::toXml(QVariantMap{{QStringLiteral("sys"), QStringLiteral("170")}}));
    const auto store = folder.open();
    EXPECT_EQ(store->value(QStringLiteral("sys")).toString(), QStringLiteral("170"));
    EXPECT_FALSE(store->contains(QStringLiteral("st_duration")));
}

TEST(SettingsStore, SavedValuesAreReadBackByTheNextStart)
{
    SettingsFolder folder;
    {
        const auto store = folder.open();
        store->setValue(QStringLiteral("sys"), QStringLiteral("160"));
        store->remove(QStringLiteral("DemoName"));
        ASSERT_TRUE(store->saveSettings());
    }
    const auto reopened = folder.open();
    EXPECT_EQ(reopened->value(QStringLiteral("sys")).toString(), QStringLiteral("160"));
    EXPECT_FALSE(reopened->contains(QStringLiteral("DemoName")));
}

struct UnreadableCase
{
    const char* name;
    QByteArray bytes;
    friend void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }
};

class UnreadableSettingsFile : public testing::TestWithParam<UnreadableCase>
{
};

// The unreadable file is kept aside untouched, the program runs on a fresh seed and the
// user is told where the old file went.
TEST_P(UnreadableSettingsFile, IsKeptAsideAndTheSeedTakesOver)
{
    SettingsFolder folder;
    folder.writeFile(QString::fromLatin1(SettingsStore::kFileName), GetParam().bytes);
    const auto store = folder.open();

    const QStringList files = folder.entries();
    ASSERT_EQ(files.size(), 2) << files.join(QLatin1Char(' ')).toStdString();
    const QString aside = files.constFirst() == QLatin1String(SettingsStore::kFileName) ? files.constLast()
                                                                                         : files.constFirst();
    EXPECT_TRUE(aside.startsWith(QStringLiteral("zkStressTestSettings.unreadable-"))) << aside.toStdString();
    EXPECT_EQ(folder.fileBytes(folder.dir.filePath(aside)), GetParam().bytes);
    EXPECT_EQ(folder.fileBytes(folder.settingsPath()), builtInSeed());
    EXPECT_TRUE(store->startupNotice().contains(aside)) << store->startupNotice().toStdString();
    EXPECT_EQ(store->value(QStringLiteral("st_duration")).toString(), QStringLiteral("60"));
    EXPECT_TRUE(store->saveSettings());
}

INSTANTIATE_TEST_SUITE_P(
    Start, UnreadableSettingsFile,
    testing::Values(UnreadableCase{"Garbage", QByteArray("\x00\x01garbage\xff", 11)},
                    UnreadableCase{"Empty", QByteArray()},
                    UnreadableCase{"CutXml", builtInSeed().left(300)},
                    UnreadableCase{"ArrayRoot", PropertyList::toXml(QVariantList{1, 2, 3})}),
    [](const testing::TestParamInfo<UnreadableCase>& info) { return std::string(info.param.name); });

TEST(SettingsStore, WithoutAnyReadableSeedTheUserIsToldAndNothingIsWritten)
{
    SettingsFolder folder;
    folder.writeFile(QStringLiteral("broken_seed.plist"), QByteArray("not a plist"));
    const auto store = folder.open({folder.dir.filePath(QStringLiteral("broken_seed.plist")),
                                    folder.dir.filePath(QStringLiteral("missing.plist"))});
    EXPECT_EQ(store->startupNotice(), QStringLiteral("Main settings init failed, your default file error."));
    EXPECT_FALSE(QFileInfo::exists(folder.settingsPath()));
    EXPECT_TRUE(store->settingsDictionary().isEmpty());
}

TEST(SettingsStore, ASaveThatCannotBeWrittenReportsFailureAndKeepsTheOldFile)
{
    SettingsFolder folder;
    const auto store = folder.open();
    const QByteArray before = folder.fileBytes(folder.settingsPath());
    store->setValue(QStringLiteral("sys"), QStringLiteral("175"));
    {
        FileSizeLimit limit(kTinyFileLimit, true);
        EXPECT_FALSE(store->saveSettings());
    }
    EXPECT_EQ(folder.fileBytes(folder.settingsPath()), before);
    EXPECT_EQ(folder.entries(), QStringList{QString::fromLatin1(SettingsStore::kFileName)});
    EXPECT_TRUE(store->saveSettings());
}

// A process killed between writing the new file and putting it in place (here by the
// kernel, when the write passes the file-size limit) leaves the old file whole. The child
// is forked, so it saves into this test's folder.
TEST(SettingsStore, KillingTheProcessInTheMiddleOfASaveLeavesTheOldFileWhole)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    SettingsFolder folder;
    const auto store = folder.open();
    const QByteArray before = folder.fileBytes(folder.settingsPath());
    store->setValue(QStringLiteral("MarkArray"), QVariantList(100, QStringLiteral("Chest pain")));

    EXPECT_EXIT(saveAndExit(*store), testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(folder.fileBytes(folder.settingsPath()), before);
    EXPECT_TRUE(folder.open()->startupNotice().isEmpty());
}

TEST(SettingsStore, ResetReplacesFileAndDictionaryWithTheSeed)
{
    SettingsFolder folder;
    const auto store = folder.open();
    store->setValue(QStringLiteral("sys"), QStringLiteral("140"));
    ASSERT_TRUE(store->saveSettings());

    EXPECT_TRUE(store->resetToDefaults());
    EXPECT_EQ(folder.fileBytes(folder.settingsPath()), builtInSeed());
    EXPECT_EQ(store->value(QStringLiteral("sys")).toString(), QStringLiteral("180"));
}

struct RefusedResetCase
{
    const char* name;
    bool seedReadable;
    friend void PrintTo(const RefusedResetCase& c, std::ostream* os) { *os << c.name; }
};

class RefusedReset : public testing::TestWithParam<RefusedResetCase>
{
};

// Whatever stops a reset (no readable seed, a file that cannot be written), the user's
// settings stay as they were, on disk and in memory.
TEST_P(RefusedReset, LeavesFileAndDictionaryAsTheyWere)
{
    SettingsFolder folder;
    const QString seedPath = folder.dir.filePath(QStringLiteral("seed.plist"));
    folder.writeFile(QStringLiteral("seed.plist"), builtInSeed());
    const auto store = folder.open({seedPath});
    store->setValue(QStringLiteral("sys"), QStringLiteral("140"));
    ASSERT_TRUE(store->saveSettings());
    const QByteArray before = folder.fileBytes(folder.settingsPath());

    bool reset = true;
    if (GetParam().seedReadable) {
        FileSizeLimit limit(kTinyFileLimit, true);
        reset = store->resetToDefaults();
    } else {
        folder.writeFile(QStringLiteral("seed.plist"), QByteArray("<plist><dict><key>cut"));
        reset = store->resetToDefaults();
    }
    EXPECT_FALSE(reset);
    EXPECT_EQ(folder.fileBytes(folder.settingsPath()), before);
    EXPECT_EQ(store->value(QStringLiteral("sys")).toString(), QStringLiteral("140"));
}

INSTANTIATE_TEST_SUITE_P(Reset, RefusedReset,
                         testing::Values(RefusedResetCase{"UnreadableSeed", false},
                                         RefusedResetCase{"FileCannotBeWritten", true}),
                         [](const testing::TestParamInfo<RefusedResetCase>& info) { return std::string(info.param.name); });

TEST(SettingsStore, ReplacingTheDictionaryKeepsTheFileLayout)
{
    SettingsFolder folder;
    const auto store = folder.open();
    QVariantMap changed = store->settingsDictionary();
    changed.insert(QStringLiteral("sys"), QStringLiteral("160"));
    changed.insert(QStringLiteral("realtime_laststyle"), 2);
    store->setSettingsDictionary(changed);
    ASSERT_TRUE(store->saveSettings());

    const QStringList seedKeys =
        PropertyList::fromBytes(builtInSeed(), nullptr, PropertyList::Dictionaries::KeepKeyOrder).value<PlistDict>().keys();
    const QStringList savedKeys =
        PropertyList::readFile(folder.settingsPath(), nullptr, PropertyList::Dictionaries::KeepKeyOrder).value<PlistDict>().keys();
    EXPECT_EQ(savedKeys, seedKeys + QStringList{QStringLiteral("realtime_laststyle")});
}

} // namespace
} // namespace corvana
