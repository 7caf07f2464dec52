/*
 * Checks the list of recently opened tests from its file up to its rows: which keys it keeps and
 * in what order, what it makes of damaged files, and what the buttons of a row do. Keys go in
 * through HistoryList or the screen's insertLastStressTest(), and are then read back from the
 * plist, from a newly built list or from the rows. Opening and retesting end as entries in the
 * main screen's request log, while exporting stages an archive in Documents and then moves it to
 * the chosen place. Several of these steps finish only after events have run, so the tests wait or
 * process events before they look.
 */
#include "app/patients/HistoryList.h"
#include "app/patients/UIHistoryTableViewCell.h"
#include "app/patients/UIHistoryTableViewController.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "platform/plist/PropertyList.h"
#include "tests/app/patients/PatientsTestSupport.h"
#include "tests/support/ForeignEntry.h"
#include "tests/support/MountedTmpfs.h"
#include "tests/support/TempDefaults.h"
#include "tests/support/UserInput.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

#include <unistd.h>

namespace corvana {
namespace test {
namespace {

class RecentTests : public PatientScreens
{
protected:
    // Reads the plist directly, so a check on the file does not depend on how HistoryList itself
    // reads it.
    static QVariant fileContent() { return PropertyList::readFile(HistoryList::file()); }
    static QStringList keys(int count)
    {
        QStringList made;
        for (int i = 1; i <= count; ++i)
            made << QStringLiteral("/StressTest/p%1").arg(i);
        return made;
    }
};

struct InsertCase
{
    const char* name;
    QStringList opened; // oldest first
    QStringList kept;   // newest first
};

// Inserts each case's keys in turn and compares both the list in memory and the file with the
// expected order. insert() has to return true for a repeated and for an empty key too, though
// neither adds an entry.
TEST_F(RecentTests, KeepsTenNewestFirstEachOnce)
{
    const QStringList eleven = keys(11);
    QStringList lastTen;
    // Index 10 is p11 and index 1 is p2, so the expected ten run from p11 down to p2, and p1, the
    // oldest, has dropped out.
    for (int i = 10; i >= 1; --i)
        lastTen << eleven[i];
    const InsertCase cases[] = {
        {"one", {eleven[0]}, {eleven[0]}},
        {"same twice", {eleven[0], eleven[0]}, {eleven[0]}},
        {"older again to the top", {eleven[0], eleven[1], eleven[0]}, {eleven[0], eleven[1]}},
        {"eleven", eleven, lastTen},
        {"empty key", {eleven[0], QString()}, {eleven[0]}},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryList list;
        // The cases share one file, so what the case before stored has to go first.
        list.clear();
        for (const QString& key : c.opened)
            EXPECT_TRUE(list.insert(key));
        EXPECT_EQ(list.entries(), c.kept);
        const QVariant stored = fileContent();
        ASSERT_EQ(stored.typeId(), QMetaType::QVariantList);
        EXPECT_EQ(stored.toStringList(), c.kept);
        // toStringList() would turn a number into text without complaint, so the type of each
        // stored entry is checked as well.
        for (const QVariant& entry : stored.toList())
            EXPECT_EQ(entry.typeId(), QMetaType::QString);
    }
}

TEST_F(RecentTests, SurviveARestartAndTrashEmptiesThem)
{
    {
        // The first screen is destroyed at the end of this block, so what the next one lists has
        // to come from the file.
        UIHistoryTableViewController screen;
        screen.insertLastStressTest(keys(1).first());
        screen.insertLastStressTest(keys(2).last());
    }
    UIHistoryTableViewController restarted;
    EXPECT_EQ(restarted.testsArray(), (QStringList{keys(2).last(), keys(1).first()}));
    restarted.show();
    EXPECT_EQ(restarted.cells().size(), 2);
    restarted.trashButton()->click();
    EXPECT_TRUE(restarted.cells().isEmpty());
    EXPECT_EQ(fileContent().toList(), QVariantList{});
    EXPECT_TRUE(UIHistoryTableViewController().testsArray().isEmpty());
}

// One state of the history file and the entries expected from it; empty content means that no file
// is written at all.
struct FileCase
{
    const char* name;
    QByteArray content;
    QStringList entries;
};

// A list of 80,000 keys: the first ten distinct ones, without a look at the rest.
QByteArray longHistory()
{
    // p0 is written here and again by the loop, so the first ten distinct keys, p0 to p9, take
    // eleven strings to find.
    QByteArray content = R"(<?xml version="1.0"?><plist version="1.0"><array><string>/StressTest/p0</string>)";
    for (int k = 0; k < 80000; ++k)
        content += "<string>/StressTest/p" + QByteArray::number(k) + "</string>";
    return content + "</array></plist>";
}

// Counts from p0 to match longHistory(), whereas keys() of the fixture counts from p1.
QStringList firstKeys(int count)
{
    QStringList keys;
    for (int k = 0; k < count; ++k)
        keys.append(QStringLiteral("/StressTest/p%1").arg(k));
    return keys;
}

TEST_F(RecentTests, HandEditedFilesKeepOnlyWhatAnEntryCanBe)
{
    const FileCase cases[] = {
        {"longer than the list", longHistory(), firstKeys(HistoryList::kMaximumEntries)},
        {"missing", {}, {}},
        {"no plist", "garbage", {}},
        {"a dictionary", R"(<?xml version="1.0"?><plist version="1.0"><dict/></plist>)", {}},
        {"other values dropped",
         R"(<?xml version="1.0"?><plist version="1.0"><array><string>/StressTest/p1</string><integer>3</integer>)"
         R"(<string>/StressTest/p1</string><string>/StressTest/p2</string></array></plist>)",
         {QStringLiteral("/StressTest/p1"), QStringLiteral("/StressTest/p2")}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the case before; without this the "missing" case would read the long
        // list again.
        QFile::remove(HistoryList::file());
        if (!c.content.isEmpty()) {
            // The file is closed when this block ends, so its content is on disk before
            // HistoryList reads it.
            QFile file(HistoryList::file());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        EXPECT_EQ(HistoryList().entries(), c.entries);
    }
}

// The newest entry comes first, so p999, which has no test, is row 0 and the saved test is row 1.
// Both are removed through their buttons, after which the list is empty but the patient still has
// the test.
TEST_F(RecentTests, RowShowsItsTestAndRemovingKeepsTheTest)
{
    Patient* patient = readyPatient();
    StressTest* test = savedTest(patient);
    UIHistoryTableViewController screen;
    screen.insertLastStressTest(test->URI());
    screen.insertLastStressTest(QStringLiteral("/StressTest/p999"));
    screen.show();
    const QList<UIHistoryTableViewCell*> rows = screen.cells();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1]->test(), test);
    EXPECT_EQ(rows[1]->patientNameLabel()->text(), QStringLiteral("Anna Keller"));
    EXPECT_EQ(rows[1]->uriLabel()->text(), QStringLiteral("ID:") + test->URI());
    EXPECT_EQ(rows[1]->folderButton()->title(), test->folder());

    // The entry of a test that is gone can still be removed, and nothing else.
    EXPECT_EQ(rows[0]->test(), nullptr);
    EXPECT_FALSE(rows[0]->exportButton()->isEnabled());
    rows[0]->removeButton()->click();
    // Asks the screen for its cells again instead of using rows, which was filled before the first
    // removal and need not match what is shown now.
    screen.cells().first()->removeButton()->click();
    EXPECT_TRUE(screen.cells().isEmpty());
    EXPECT_TRUE(HistoryList().entries().isEmpty());
    restart();
    EXPECT_EQ(Patient::myPatients()->first()->myStressTests().size(), 1);
}

// A tap hides the screen at once, but the request to the main screen may come later, so it is
// waited for. Comparing the whole log also shows that the test was opened once and nothing else
// was asked.
TEST_F(RecentTests, TappedRowIsOpenedByTheMainScreen)
{
    UIHistoryTableViewController screen;
    screen.insertLastStressTest(QStringLiteral("/StressTest/p7"));
    screen.show();
    emit screen.cells().first()->tapped(screen.cells().first());
    EXPECT_FALSE(screen.isVisible());
    EXPECT_TRUE(waitUntil([&] { return !mainScreen.requests.isEmpty(); }));
    EXPECT_EQ(mainScreen.requests, QStringList{QStringLiteral("open /StressTest/p7")});
}

TEST_F(RecentTests, RetestAsksThenGoesToTheMainScreen)
{
    StressTest* test = savedTest(readyPatient());
    UIHistoryTableViewController screen;
    screen.insertLastStressTest(test->URI());
    screen.show();
    screen.cells().first()->reTestButton()->click();
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral(
                              "Are you sure? / This result may create by older version, this action will retest the "
                              "ECG in this version.\n")});
    // Nothing goes to the main screen before this answer is given; the request is then waited for
    // as in the tapped row's test.
    answer(QStringLiteral("Re test"));
    EXPECT_TRUE(waitUntil([&] { return !mainScreen.requests.isEmpty(); }));
    EXPECT_EQ(mainScreen.requests, QStringList{QStringLiteral("retest ") + test->URI()});
}

// A deleted test's key is never given to a later test, so an old entry cannot open another
// patient's test.
TEST_F(RecentTests, KeyOfADeletedTestOpensNothingLater)
{
    Patient* first = readyPatient();
    StressTest* deleted = savedTest(first);
    // The key is copied while the test still exists, since the object is not to be used once it
    // has been removed.
    const QString key = deleted->URI();
    HistoryList().insert(key);
    ASSERT_TRUE(Patient::removeStressTest(deleted));
    StressTest* later = savedTest(readyPatient(QStringLiteral("Novak")));
    EXPECT_NE(later->URI(), key);
    // Looks the key up after a restart, so the answer comes from the stored records and not only
    // from what was in memory.
    restart();
    EXPECT_EQ(Patient::stressTestFrom(key), nullptr);
    UIHistoryTableViewController screen;
    screen.show();
    // The entry itself stays in the list; it just has no test behind it.
    EXPECT_EQ(screen.cells().first()->test(), nullptr);
}

// Where the folder button goes: a text browser's setSource slot takes the opened URL.
class FolderOpener : public QTextBrowser
{
public:
    QList<QUrl> opened;

protected:
    // setSource() is not virtual but passes the URL on to this method. Recording it here without
    // calling the base keeps the browser from loading anything.
    void doSetSource(const QUrl& url, QTextDocument::ResourceType) override { opened << url; }
};

TEST_F(RecentTests, FolderButtonOpensOnlyAFolderInsideDocuments)
{
    FolderOpener opener;
    // From here on QDesktopServices hands file URLs to the opener's slot instead of the desktop,
    // so the test sees what would have been opened.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "setSource");
    StressTest* test = savedTest(readyPatient());
    // Only the test's own folder is a plain name inside Documents. The others climb out of it,
    // name a path of two parts, or are empty, which would stand for Documents itself.
    const std::pair<QString, bool> folders[] = {
        {test->folder(), true},
        {QStringLiteral("../outside"), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("a/b"), false},
        {QString(), false},
    };
    UIHistoryTableViewCell row(QSizeF(1000, 90), 0.5f);
    for (const auto& [folder, opens] : folders) {
        SCOPED_TRACE(folder.toStdString());
        opener.opened.clear();
        // The folder is changed only on the object in memory and not saved; setTest() then gives
        // the row the changed test.
        test->folder = folder;
        row.setTest(test->URI(), test);
        row.folderButtonAction();
        QCoreApplication::processEvents();
        if (opens) {
            EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(docs.filePath(folder))});
            EXPECT_TRUE(boxes().isEmpty());
        } else {
            EXPECT_TRUE(opener.opened.isEmpty());
            EXPECT_EQ(boxes().size(), 1);
            // Each refused folder must bring exactly one alert, so this one goes before the next
            // round counts.
            closeBoxes();
        }
    }
    // The handler is a local object, so it has to be unregistered before it is destroyed, or a
    // later file URL would be sent to a dead object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

class RecentTestExport : public RecentTests
{
protected:
    // Answers the save dialog with the path.
    static void chooseInSaveDialog(const QString& path)
    {
        QFileDialog* dialog = nullptr;
        // The dialog may appear only after some events have run, so the widgets are searched again
        // until a visible one is found.
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget* widget : QApplication::allWidgets()) {
                if (auto* found = qobject_cast<QFileDialog*>(widget); found && found->isVisible())
                    dialog = found;
            }
            return dialog != nullptr;
        }));
        dialog->selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog, so the cast makes the call
        // possible; being virtual, it still runs the file dialog's version.
        static_cast<QDialog*>(dialog)->accept(); // the file dialog's own check of the choice
        QCoreApplication::processEvents();
    }

    TempDefaults defaults;
};

TEST_F(RecentTestExport, ArchiveIsWrittenThenMovedWhereChosen)
{
    StressTest* test = savedTest(readyPatient());
    UIHistoryTableViewCell row(QSizeF(1000, 90), 0.5f);
    row.setTest(test->URI(), test);
    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.filePath(QStringLiteral("keller.trevan"));

    row.exportButtonAction();
    const QString staged = docs.filePath(test->exportStressSuggestFileName());
    // The row names the same staged path that the test works out from the suggested file name, so
    // both tell where the archive lies.
    EXPECT_EQ(row.exportZKStressFile(), staged);
    EXPECT_TRUE(QFile::exists(staged));
    chooseInSaveDialog(chosen);
    EXPECT_TRUE(QFile::exists(chosen));
    EXPECT_FALSE(QFile::exists(staged));

    // A second export writes its archive again although the first left one (moved back here).
    ASSERT_TRUE(QFile::copy(chosen, staged));
    row.exportButtonAction();
    // A name not used before, so the dialog has nothing to ask about replacing a file.
    chooseInSaveDialog(elsewhere.filePath(QStringLiteral("again.trevan")));
    EXPECT_TRUE(QFile::exists(elsewhere.filePath(QStringLiteral("again.trevan"))));
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join(u'\n').toStdString();
}

// On another disk the archive cannot be moved in one step: it is copied there whole, replacing a
// file the user chose to replace, and the one written in Documents goes.
TEST_F(RecentTestExport, ToAnotherDiskTheArchiveIsCopiedWhole)
{
    MountedTmpfs disk(16 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a disk of the test's own takes root";
    StressTest* test = savedTest(readyPatient());
    UIHistoryTableViewCell row(QSizeF(1000, 90), 0.5f);
    row.setTest(test->URI(), test);
    const QString chosen = disk.filePath(QStringLiteral("keller.trevan"));
    // Puts a file at the destination beforehand, so the copy has to replace it. moveExportTo() is
    // called directly below, without the dialog's question about replacing.
    QFile earlier(chosen);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write("an earlier export") > 0);
    earlier.close();

    row.exportButtonAction();
    const QString staged = row.exportZKStressFile();
    QFile written(staged);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The archive is read before the move, because a successful move removes it from Documents and
    // nothing would be left to compare with.
    const QByteArray archive = written.readAll();
    ASSERT_FALSE(archive.isEmpty());
    EXPECT_TRUE(row.moveExportTo(chosen));

    QFile copied(chosen);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), archive) << "the archive on the other disk is not the one written";
    EXPECT_FALSE(QFile::exists(staged)) << "the archive written in Documents stayed";
    // Hidden files are listed too, so a temporary file left behind by the copy would show up
    // beside the archive.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keller.trevan")});
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join(u'\n').toStdString();
}

// A move that fails is told, and the archive stays where it was written.
TEST_F(RecentTestExport, FailedMoveIsTold)
{
    StressTest* test = savedTest(readyPatient());
    UIHistoryTableViewCell row(QSizeF(1000, 90), 0.5f);
    row.setTest(test->URI(), test);
    row.exportButtonAction();
    // Clears alerts and turns the save dialog away, so the single alert counted below can only
    // come from the failed move.
    closeBoxes();
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget))
            dialog->reject();
    }
    // The folders on this path do not exist, so the archive cannot be put there.
    EXPECT_FALSE(row.moveExportTo(docs.filePath(QStringLiteral("no/such/folder/keller.trevan"))));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first()->text().startsWith(QStringLiteral("The archive could not be moved")));
    EXPECT_TRUE(QFile::exists(row.exportZKStressFile()));
}

// How a test's folder is lost after its first export, and what the user is told of it.
struct LostFolder
{
    // Also becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    bool takesRoot;
    // Loses the folder at the path.
    std::function<bool(const QString&)> lose;
    // Words that the alert must contain for this kind of loss.
    QString why;
};

// GoogleTest finds this function by the parameter's type and prints the name; otherwise it would
// dump the struct's bytes.
void PrintTo(const LostFolder& lost, std::ostream* out)
{
    *out << lost.name;
}

// A second export of a test whose folder was lost since the first: the archive the first left in
// Documents stays whole, and the user is told why the export failed and what to do.
class ExportAfterTheFolderWasLost : public RecentTestExport, public ::testing::WithParamInterface<LostFolder>
{
protected:
    // Gives empty content for a file that cannot be opened too, so callers first make sure that
    // what they compare with is not empty.
    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_P(ExportAfterTheFolderWasLost, KeepsTheEarlierArchiveAndTellsWhyAndWhatToDo)
{
    if (GetParam().takesRoot && ::geteuid() != 0)
        GTEST_SKIP() << "an entry of another account takes root to make";
    StressTest* test = savedTest(readyPatient());
    UIHistoryTableViewCell row(QSizeF(1000, 90), 0.5f);
    row.setTest(test->URI(), test);
    row.show();
    // A real click reaches the button only if it is shown and enabled, which is why the row is
    // shown first; calling exportButtonAction() would skip that.
    QTest::mouseClick(row.exportButton(), Qt::LeftButton);
    const QString archive = docs.filePath(test->exportStressSuggestFileName());
    // The place the dialog offers keeps the archive in Documents, once the user says it may
    // stand in place of the one written there.
    auto* dialog = waitForVisible<QFileDialog>();
    ASSERT_NE(dialog, nullptr) << "the first export asked for no place";
    dialog->selectFile(archive);
    // accept() asks about replacing the archive in a box that blocks until it is answered. The
    // answer is therefore queued beforehand and runs inside that box's event loop; queued after
    // accept(), it would never get its turn.
    QTimer::singleShot(0, dialog, [] {
        if (auto* replace = waitForVisible<QMessageBox>())
            replace->button(QMessageBox::Yes)->click();
    });
    static_cast<QDialog*>(dialog)->accept();
    QCoreApplication::processEvents();
    const QByteArray first = contentOf(archive);
    // An empty baseline would equal the content of a missing file, and the later comparison would
    // then prove nothing.
    ASSERT_FALSE(first.isEmpty()) << "the first export left no archive";
    ASSERT_TRUE(boxes().isEmpty()) << boxTexts().join(u'\n').toStdString();
    const QString folder = docs.filePath(test->folder());
    // The folder is lost only now, after a complete first export, so there is an earlier archive
    // that the second export could damage.
    ASSERT_TRUE(GetParam().lose(folder));

    QTest::mouseClick(row.exportButton(), Qt::LeftButton);

    EXPECT_TRUE(contentOf(archive) == first) << "the earlier archive is gone or changed";
    ASSERT_EQ(boxes().size(), 1) << boxTexts().join(u'\n').toStdString();
    // The main and the informative text are joined, so each expected part may stand in either.
    const QString told = boxes().first()->text() + u'\n' + boxes().first()->informativeText();
    for (const QString& part : {QDir::toNativeSeparators(folder), GetParam().why, QStringLiteral("then export again")})
        EXPECT_TRUE(told.contains(part)) << "missing \"" << part.toStdString() << "\" in: " << told.toStdString();
    // The save dialog belongs to a finished archive; after a failure there is nothing to place, so
    // none may be open.
    EXPECT_EQ(visible<QFileDialog>(), nullptr) << "a failed export asked where to put an archive";
}

INSTANTIATE_TEST_SUITE_P(
    WaitingTests, ExportAfterTheFolderWasLost,
    ::testing::Values(
        LostFolder{"Missing", false,
                   [](const QString& folder) { return QFile::rename(folder, folder + QStringLiteral(".moved")); },
                   QStringLiteral("is missing")},
        LostFolder{"AnotherAccounts", true,
                   [](const QString& folder) {
                       // Moves the real folder aside and puts an empty one of another account at
                       // its path, so the folder exists but cannot be read, unlike the missing
                       // one. If a step fails, the chain gives false and the test stops at its
                       // assertion.
                       return QFile::rename(folder, folder + QStringLiteral(".moved")) && QDir().mkdir(folder)
                              && givenToNobody(folder);
                   },
                   QStringLiteral("cannot be read")}),
    [](const ::testing::TestParamInfo<LostFolder>& info) { return std::string(info.param.name); });

} // namespace
} // namespace test
} // namespace corvana

