// Another account's entry put at a name the program writes after the start is set aside when the
// program next writes there, and the user is told of it soon after, once, in the alert that names
// the entries found at the start.
#include "app/patients/UIHistoryTableViewCell.h"
#include "app/records/StressTest.h"
#include "app/settings/SettingsStore.h"
#include "app/shell/AppDelegate.h"
#include "tests/app/shell/ShellFixture.h"
#include "tests/support/ForeignEntry.h"
#include "tests/support/OpenAlerts.h"

#include <QTemporaryDir>

#include <unistd.h>

namespace corvana::test {
namespace {

// What the other account puts at the name.
enum class Put { File, Link };

class LaterReplacedEntries;

// A user's action that writes a name in the Documents folder.
struct Writer
{
    const char* name;
    QString (*written)(LaterReplacedEntries& program);
    void (*act)(LaterReplacedEntries& program);
};

void PrintTo(const Writer& c, std::ostream* os)
{
    *os << c.name;
}

class LaterReplacedEntries : public ShellTest, public ::testing::WithParamInterface<Writer>
{
public:
    QString settingsPath() const { return docs.filePath(QString::fromLatin1(SettingsStore::kFileName)); }
    QString archivePath() { return docs.filePath(exported()->exportStressSuggestFileName()); }
    void saveSettings() { EXPECT_TRUE(settings().saveSettings()); }
    // The export from the test's row of the patient list; its save dialog is left unanswered.
    void exportTest()
    {
        UIHistoryTableViewCell row(QSizeF(1000, 90), 0.5f);
        row.setTest(exported()->URI(), exported());
        row.exportButtonAction();
        EXPECT_TRUE(QFileInfo(archivePath()).size() > 0) << "no archive was written";
    }

protected:
    LaterReplacedEntries()
    {
        delegate.launch(noPrograms.path(), kScreenWidth, &settings(), silentPrintPort());
        delegate.window()->show();
        // The start's own alerts: the print service, and entries earlier tests here set aside.
        closeAlerts();
    }

    StressTest* exported()
    {
        if (!test_) {
            test_ = newTest(readyPatient());
            test_->name = QStringLiteral("Bruce");
            EXPECT_TRUE(test_->save());
        }
        return test_;
    }

    // Another account's entry in place of whatever stands at the action's name.
    void putTheirs(Put put)
    {
        const QString path = GetParam().written(*this);
        const QByteArray encoded = QFile::encodeName(path);
        ::unlink(encoded.constData());
        if (put == Put::File) {
            QFile theirs(path);
            ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
            ASSERT_EQ(theirs.write("theirs\n"), 7);
        } else {
            ASSERT_EQ(::symlink("/nonexistent/theirs", encoded.constData()), 0);
        }
        ASSERT_TRUE(givenToNobody(path));
    }

    // The action, then the alerts it brings naming what it set aside, once the first is shown.
    QStringList actAndWaitForAlerts()
    {
        GetParam().act(*this);
        waitUntil([] { return !entriesAlerts().isEmpty(); });
        return entriesAlerts();
    }

    static QStringList entriesAlerts()
    {
        QStringList texts;
        for (const QMessageBox* box : openAlerts()) {
            if (box->windowTitle() == AppDelegate::kEntriesReplacedTitle)
                texts.append(box->text());
        }
        return texts;
    }

    QTemporaryDir noPrograms;
    AppDelegate delegate;
    StressTest* test_ = nullptr;
};

const Writer kWriters[] = {
    {"SettingsSave", [](LaterReplacedEntries& p) { return p.settingsPath(); },
     [](LaterReplacedEntries& p) { p.saveSettings(); }},
    {"TestExport", [](LaterReplacedEntries& p) { return p.archivePath(); },
     [](LaterReplacedEntries& p) { p.exportTest(); }},
};

TEST_P(LaterReplacedEntries, EachIsToldOnceSoonAfterTheActionThatSetItAside)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "an entry of another account takes root to make";
    const QString path = GetParam().written(*this);
    const QString file = path + QStringLiteral(": a file of nobody");
    const QString link = path + QStringLiteral(": a link of nobody");

    ASSERT_NO_FATAL_FAILURE(putTheirs(Put::File));
    const QStringList first = actAndWaitForAlerts();
    ASSERT_EQ(first.size(), 1) << first.join(u'\n').toStdString();
    EXPECT_TRUE(first.first().contains(file)) << first.first().toStdString();
    closeTopLevels();

    // Nothing new set aside, no alert: the next entry's alert, which comes alone, bounds the wait.
    GetParam().act(*this);
    closeTopLevels();
    ASSERT_NO_FATAL_FAILURE(putTheirs(Put::Link));
    const QStringList next = actAndWaitForAlerts();
    ASSERT_EQ(next.size(), 1) << next.join(u'\n').toStdString();
    EXPECT_TRUE(next.first().contains(link)) << next.first().toStdString();
    EXPECT_FALSE(next.first().contains(file)) << "told again: " << next.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(PrivateFolder, LaterReplacedEntries, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace corvana::test
