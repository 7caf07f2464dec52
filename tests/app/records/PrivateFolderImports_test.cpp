// At every start the program removes what unfinished imports left in Documents/Import, and
// nothing else: another account's entry at that name is set aside, never reached through.
#include "app/records/StressImportExportObject.h"
#include "app/records/TestArchivePlan.h"
#include "tests/support/ForeignEntry.h"
#include "tests/support/TempDocuments.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvana {
namespace {

const QString kImport = QStringLiteral("Import");

// In `folder`: an empty folder and one holding an unpacked record, each named as an import's.
bool leftAsByImports(const QString& folder)
{
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("abcdef")) || !dir.mkpath(QStringLiteral("ghijkl")))
        return false;
    QFile info(dir.filePath(QStringLiteral("ghijkl/") + TestArchivePlan::kInfo));
    return info.open(QIODevice::WriteOnly) && info.write("record") == 6;
}

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(PrivateFolder, WhatUnfinishedImportsLeftIsRemovedAndOtherNamesKept)
{
    test::TempDocuments docs;
    const QString imports = docs.filePath(kImport);
    ASSERT_TRUE(leftAsByImports(imports));
    ASSERT_TRUE(QDir(imports).mkpath(QStringLiteral("kept-by-the-user")));

    StressImportExportObject::removeLeftoverImports();

    EXPECT_EQ(entriesOf(imports), QStringList{QStringLiteral("kept-by-the-user")});
}

TEST(PrivateFolder, AnotherAccountsLinkAtImportIsSetAsideAndNothingBehindItRemoved)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "an entry of another account takes root to make";
    test::TempDocuments docs;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(leftAsByImports(elsewhere.path()));
    const QStringList behind = entriesOf(elsewhere.path());
    const QString link = docs.filePath(kImport);
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere.path()).constData(), QFile::encodeName(link).constData()), 0);
    ASSERT_TRUE(test::givenToNobody(link));

    StressImportExportObject::removeLeftoverImports();

    EXPECT_EQ(entriesOf(elsewhere.path()), behind) << "removed through another account's link";
    EXPECT_TRUE(QFile::exists(elsewhere.filePath(QStringLiteral("ghijkl/") + TestArchivePlan::kInfo)));
    EXPECT_TRUE(QFileInfo(link + QStringLiteral(".replaced")).isSymLink()) << "the link was not set aside";
    EXPECT_TRUE(test::isNobodys(link + QStringLiteral(".replaced")));
    EXPECT_TRUE(test::toldAsNobodys(link)) << SharedFolder::replacedEntries().join(u'\n').toStdString();
}

} // namespace
} // namespace corvana
