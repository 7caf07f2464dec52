// An export is staged in the Documents folder at the archive's name: another account's entry
// there is set aside as "<name>.replaced" and the user told, never deleted.
#include "app/patients/UIHistoryTableViewCell.h"
#include "tests/app/patients/PatientsTestSupport.h"
#include "tests/support/ForeignEntry.h"
#include "tests/support/TempDefaults.h"
#include "tests/support/UserInput.h"

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvana {
namespace test {
namespace {

class PrivateFolder : public PatientScreens
{
protected:
    void TearDown() override
    {
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(widget))
                dialog->reject();
        }
        PatientScreens::TearDown();
    }

    TempDefaults defaults;
};

TEST_F(PrivateFolder, AnotherAccountsFileAtTheExportsNameIsSetAsideNotDeleted)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "an entry of another account takes root to make";
    StressTest* test = savedTest(readyPatient());
    const QString staged = docs.filePath(test->exportStressSuggestFileName());
    {
        QFile theirs(staged);
        ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
        ASSERT_EQ(theirs.write("theirs"), 6);
    }
    ASSERT_TRUE(givenToNobody(staged));
    UIHistoryTableViewCell row(QSizeF(1000, 90), 0.5f);
    row.setTest(test->URI(), test);

    row.exportButtonAction();

    const QString aside = staged + QStringLiteral(".replaced");
    EXPECT_TRUE(isNobodys(aside)) << "another account's file was not set aside";
    QFile kept(aside);
    EXPECT_TRUE(kept.open(QIODevice::ReadOnly) && kept.readAll() == "theirs");
    EXPECT_TRUE(toldAsNobodys(staged)) << SharedFolder::replacedEntries().join(u'\n').toStdString();
    EXPECT_FALSE(isNobodys(staged));
    EXPECT_GT(QFileInfo(staged).size(), 6) << "no archive was written";
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join(u'\n').toStdString();
}

// The archive waits at its name while the user picks where it goes: what another account put there
// meanwhile is set aside, never handed to the place the user chose.
TEST_F(PrivateFolder, WhatAnotherAccountPutAtTheArchivesNameWhileTheDialogWasOpenIsNotExported)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "an entry of another account takes root to make";
    StressTest* test = savedTest(readyPatient());
    UIHistoryTableViewCell row(QSizeF(1000, 90), 0.5f);
    row.setTest(test->URI(), test);
    row.exportButtonAction();
    auto* dialog = waitForVisible<QFileDialog>();
    ASSERT_NE(dialog, nullptr) << "the export asked for no place";
    const QString staged = docs.filePath(test->exportStressSuggestFileName());
    ASSERT_TRUE(QFile::rename(staged, docs.filePath(QStringLiteral("taken.trevan"))));
    {
        QFile theirs(staged);
        ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
        ASSERT_EQ(theirs.write("theirs"), 6);
    }
    ASSERT_TRUE(givenToNobody(staged));
    QTemporaryDir chosen;
    const QString destination = chosen.filePath(QStringLiteral("keller.trevan"));

    emit dialog->fileSelected(destination);
    // Acted on once the dialog's events have run.
    ASSERT_TRUE(waitUntil([] { return !boxes().isEmpty(); })) << "nothing was told";

    EXPECT_FALSE(QFileInfo::exists(destination)) << "another account's file was exported";
    QFile kept(staged + QStringLiteral(".replaced"));
    EXPECT_TRUE(kept.open(QIODevice::ReadOnly) && kept.readAll() == "theirs") << "their file was not kept aside";
    EXPECT_TRUE(isNobodys(kept.fileName()));
    EXPECT_TRUE(toldAsNobodys(staged)) << SharedFolder::replacedEntries().join(u'\n').toStdString();
    EXPECT_TRUE(boxTexts().join(u'\n').contains(QStringLiteral("The archive could not be moved to")))
        << boxTexts().join(u'\n').toStdString();
}

} // namespace
} // namespace test
} // namespace corvana
