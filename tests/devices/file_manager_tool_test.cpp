#include "devices/FileManagerTool.h"

#include "tests/support/TempDocuments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <thread>

namespace corvana {

namespace {

using corvana::test::TempDocuments;

const QRegularExpression kEntry(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d->(.*)$"));

QString contents(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

class FileManagerToolTest : public ::testing::Test
{
protected:
    TempDocuments documents;
    FileManagerTool log;
};

TEST_F(FileManagerToolTest, FirstEntryMakesTheFileNamedAfterItsTime)
{
    log.writeFileWithStr("TM-400 start");
    const QFileInfo file(log.logFilePath());
    EXPECT_EQ(file.absolutePath(), QDir(documents.path()).filePath("DeviceFile"));
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.log$").match(file.fileName()).hasMatch())
        << file.fileName().toStdString();
    // Flushed at once: readable before anything closes the file.
    const QString text = contents(file.filePath());
    EXPECT_TRUE(text.startsWith('\n'));
    EXPECT_FALSE(text.endsWith('\n'));
    const QString firstStamp = text.mid(1, 19);
    EXPECT_EQ(file.completeBaseName(), firstStamp);
}

TEST_F(FileManagerToolTest, EntriesKeepTheirOrderAndWholeText)
{
    const QStringList texts = {"send 23 E3 10 00 10 00 FD", QString::fromUtf8("温度 37 °C"), ""};
    for (const QString& t : texts)
        log.writeFileWithStr(t);
    const QStringList lines = contents(log.logFilePath()).split('\n');
    ASSERT_EQ(lines.size(), texts.size() + 1);
    EXPECT_EQ(lines[0], "");
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const auto m = kEntry.match(lines[i + 1]);
        ASSERT_TRUE(m.hasMatch()) << lines[i + 1].toStdString();
        EXPECT_EQ(m.captured(1), texts[i]);
    }
}

TEST_F(FileManagerToolTest, EntriesFromTwoThreadsStayWhole)
{
    constexpr int kPerThread = 200;
    auto writer = [&](const QString& tag) {
        for (int i = 0; i < kPerThread; ++i)
            log.writeFileWithStr(QStringLiteral("%1 %2").arg(tag).arg(i));
    };
    std::thread a(writer, QStringLiteral("device"));
    std::thread b(writer, QStringLiteral("main"));
    a.join();
    b.join();
    const QStringList lines = contents(log.logFilePath()).split('\n').mid(1);
    ASSERT_EQ(lines.size(), 2 * kPerThread);
    int device = 0;
    for (const QString& line : lines) {
        const auto m = kEntry.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        device += m.captured(1).startsWith("device ");
    }
    EXPECT_EQ(device, kPerThread);
}

TEST_F(FileManagerToolTest, UnwritableDocumentsDropsEntriesQuietly)
{
    // A file where the Documents folder should be: no folder can be made in it.
    const QString documentsFile = QDir(documents.path()).filePath("not a folder");
    QFile blocker(documentsFile);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("CORVANA_DOCUMENTS", QFile::encodeName(documentsFile));
    log.writeFileWithStr("lost");
    EXPECT_TRUE(log.logFilePath().isEmpty());
}

TEST_F(FileManagerToolTest, AFileWhereTheFolderShouldBeStaysAndTheLogTakesTheNextName)
{
    QFile blocker(QDir(documents.path()).filePath("DeviceFile"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    log.writeFileWithStr("kept");
    EXPECT_EQ(QFileInfo(log.logFilePath()).absolutePath(), QDir(documents.path()).filePath("DeviceFile-2"));
    EXPECT_TRUE(contents(log.logFilePath()).endsWith("->kept"));
    EXPECT_EQ(QFileInfo(blocker.fileName()).size(), 0);
}

} // namespace

} // namespace corvana
