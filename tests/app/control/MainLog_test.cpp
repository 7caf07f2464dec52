// main.log: one timed line per call, emptied by the first line of a run, UTF-8 kept whole.
#include "app/control/MainLog.h"

#include "tests/support/TempDocuments.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdlib>

namespace corvana {
namespace {

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool sharedLogWritesIntoTheDocumentsFolder()
{
    test::TempDocuments documents;
    MainLog::shared().logWith("shared");
    return contentOf(documents.filePath(MainLog::kFileName)).endsWith(": shared\n");
}

} // namespace

TEST(MainLog, LinesCarryTheTimeAndEachRunStartsAfresh)
{
    test::TempDocuments documents;
    const QString path = documents.filePath(MainLog::kFileName);
    {
        MainLog first(path);
        first.logWith("first run");
    }
    MainLog second(path);
    second.logWith("new scheme with patient.");
    second.logWith(QString::fromUtf8("Patient Müller → Stress 1"));
    const QList<QByteArray> lines = contentOf(path).split('\n');
    ASSERT_EQ(lines.size(), 3); // two lines and the empty rest after the last line feed
    const QRegularExpression timed("^\\d{8}_\\d{2}:\\d{2}:\\d{2}: ");
    EXPECT_TRUE(timed.match(QString::fromUtf8(lines[0])).hasMatch()) << lines[0].constData();
    EXPECT_TRUE(lines[0].endsWith(": new scheme with patient."));
    EXPECT_TRUE(lines[1].endsWith(QString::fromUtf8(": Patient Müller → Stress 1").toUtf8()));
    EXPECT_TRUE(lines[2].isEmpty());
}

// A message holding a line break or a bidirectional mark, as a name from outside may, stays one
// line in the log and reads as written.
TEST(MainLog, EachMessageStaysOneLineWithItsControlCharactersShown)
{
    test::TempDocuments documents;
    const QString path = documents.filePath(MainLog::kFileName);
    MainLog log(path);
    log.logWith(QString::fromUtf8("import of Keller\r\n20240131_14:05:09: forged\u202E.trevan\tfailed\u2028"));
    log.logWith("next");
    const QList<QByteArray> lines = contentOf(path).split('\n');
    ASSERT_EQ(lines.size(), 3) << contentOf(path).constData();
    EXPECT_TRUE(lines[0].endsWith(
        ": import of Keller\\r\\n20240131_14:05:09: forged<U+202E>.trevan\\tfailed<U+2028>"))
        << lines[0].constData();
    EXPECT_TRUE(lines[1].endsWith(": next"));
}

// The shared log keeps the Documents folder of its first use for the whole process, and other
// tests of this program use it first; so this first use runs in a fresh process of its own.
TEST(MainLog, SharedLogLivesInTheDocumentsFolder)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(sharedLogWritesIntoTheDocumentsFolder() ? 0 : 1), testing::ExitedWithCode(0), "");
}

TEST(MainLog, UnopenableFileWritesNothingAndLaterLinesTryAgain)
{
    test::TempDocuments documents;
    const QString folder = documents.filePath("missing");
    const QString path = folder + "/main.log";
    MainLog log(path);
    log.logWith("lost");
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(QDir().mkpath(folder));
    log.logWith("kept");
    const QByteArray content = contentOf(path);
    EXPECT_TRUE(content.endsWith(": kept\n"));
    EXPECT_FALSE(content.contains("lost"));
}

} // namespace corvana
