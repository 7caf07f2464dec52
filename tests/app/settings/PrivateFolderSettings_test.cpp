// Another account's file at the settings' name is not the user's settings: it is set aside as
// "<name>.replaced", as every such entry is, the user is told of it, and the defaults are used.
#include "app/settings/SettingsStore.h"
#include "tests/app/settings/SettingsFixture.h"
#include "tests/support/ForeignEntry.h"

#include <gtest/gtest.h>

namespace corvana {
namespace {

TEST(PrivateFolder, AnotherAccountsSettingsFileIsSetAsideAsReplacedAndNamed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "an entry of another account takes root to make";
    test::SettingsFolder folder;
    const QByteArray theirs = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>st_duration</key><string>5</string></dict></plist>
)";
    ASSERT_NO_FATAL_FAILURE(folder.writeFile(QString::fromLatin1(SettingsStore::kFileName), theirs));
    ASSERT_TRUE(test::givenToNobody(folder.settingsPath()));

    const auto store = folder.open();

    const QString aside = folder.settingsPath() + QStringLiteral(".replaced");
    EXPECT_EQ(folder.entries(), (QStringList{QString::fromLatin1(SettingsStore::kFileName),
                                             QFileInfo(aside).fileName()}));
    EXPECT_TRUE(test::isNobodys(aside));
    EXPECT_EQ(folder.fileBytes(aside), theirs);
    EXPECT_TRUE(test::toldAsNobodys(folder.settingsPath()))
        << SharedFolder::replacedEntries().join(u'\n').toStdString();
    EXPECT_EQ(folder.fileBytes(folder.settingsPath()), test::builtInSeed());
    EXPECT_EQ(store->value(QStringLiteral("st_duration")).toString(), QStringLiteral("60"));
}

} // namespace
} // namespace corvana
