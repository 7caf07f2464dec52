#include "platform/zip/ZipArchive.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <minizip/zip.h>

#include <sys/stat.h>

namespace corvana {
namespace {

struct RawEntry
{
    QByteArray name;
    QByteArray data;
    unsigned long externalAttributes = 0;
};

// Writes entries as given, names unchecked, the way a hostile archive could hold them.
void writeRawArchive(const QString& path, const QList<RawEntry>& entries)
{
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const RawEntry& entry : entries) {
        zip_fileinfo info{};
        info.external_fa = entry.externalAttributes;
        ASSERT_EQ(zipOpenNewFileInZip(zip, entry.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      Z_DEFLATED, Z_BEST_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, entry.data.constData(), unsigned(entry.data.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

class ZipArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath("in/out");
    }
    QString path(const QString& relative) const { return root.filePath(relative); }
    QStringList filesUnder(const QString& relative) const
    {
        return QDir(path(relative)).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    }
    bool extract(const QString& archive, QString* error) const
    {
        return ZipArchive::extract(archive, path("in/out"), {"info", "running_hr.dat"}, kCap, error);
    }

    static constexpr qint64 kCap = 1024 * 1024;
    QTemporaryDir root;
};

TEST_F(ZipArchiveTest, RoundTripKeepsBareNamesAndBytesAndSkipsMissingFiles)
{
    QDir(root.path()).mkpath("src/deep");
    QFile info(path("src/info"));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write("<plist/>");
    info.close();
    QFile hr(path("src/deep/running_hr.dat"));
    ASSERT_TRUE(hr.open(QIODevice::WriteOnly));
    const QByteArray bytes("\x48\x00\x49\x00", 4);
    hr.write(bytes);
    hr.close();

    QString error;
    ASSERT_TRUE(ZipArchive::create(path("a.zip"),
                                   {path("src/info"), path("src/deep/running_hr.dat"), path("src/missing.dat")},
                                   &error))
        << error.toStdString();
    ASSERT_TRUE(extract(path("a.zip"), &error)) << error.toStdString();
    EXPECT_EQ(filesUnder("in/out"), QStringList({"info", "running_hr.dat"}));
    QFile back(path("in/out/running_hr.dat"));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), bytes);
}

// A default ACL of the folder gives what is made there rights of its own, whatever the umask.
TEST_F(ZipArchiveTest, WhatIsUnpackedIsTheUsersAloneWhateverTheFoldersDefaultAcl)
{
    QProcess setfacl;
    setfacl.start(QStringLiteral("setfacl"), {QStringLiteral("-m"), QStringLiteral("d:g::rwx,d:o::rwx"), path("in/out")});
    if (!setfacl.waitForFinished() || setfacl.exitStatus() != QProcess::NormalExit || setfacl.exitCode() != 0)
        GTEST_SKIP() << "no default ACL can be set here";
    writeRawArchive(path("a.zip"), {{"info", "<plist/>"}, {"running_hr.dat", "HI"}});

    QString error;
    ASSERT_TRUE(extract(path("a.zip"), &error)) << error.toStdString();
    ASSERT_EQ(filesUnder("in/out"), QStringList({"info", "running_hr.dat"}));
    for (const QString& name : filesUnder("in/out")) {
        struct stat found = {};
        ASSERT_EQ(::stat(QFile::encodeName(path("in/out/" + name)).constData(), &found), 0);
        // With an ACL the group bits are its mask, which every named entry is held to.
        EXPECT_EQ(found.st_mode & 077, 0u) << name.toStdString() << " is open to others";
    }
}

TEST_F(ZipArchiveTest, CreateFailsWhenTheArchiveCannotBeWritten)
{
    QString error;
    EXPECT_FALSE(ZipArchive::create(path("no/such/folder/a.zip"), {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

struct HostileCase
{
    const char* label;
    QList<RawEntry> entries;
};

class HostileArchive : public ZipArchiveTest, public ::testing::WithParamInterface<HostileCase>
{
};

TEST_P(HostileArchive, IsRefusedWithAMessageAndLeavesNothingBehind)
{
    writeRawArchive(path("hostile.zip"), GetParam().entries);
    QString error;
    EXPECT_FALSE(extract(path("hostile.zip"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(filesUnder("in/out").isEmpty());
    EXPECT_TRUE(filesUnder("in").isEmpty());
    EXPECT_EQ(filesUnder(""), QStringList({"hostile.zip"}));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, HostileArchive,
    ::testing::Values(
        HostileCase{"traversal", {{"info", "x"}, {"../running_hr.dat", "escaped"}}},
        HostileCase{"deep_traversal", {{"../../info", "escaped"}}},
        HostileCase{"absolute", {{"/info", "escaped"}}},
        HostileCase{"folder", {{"sub/info", "x"}}},
        HostileCase{"unexpected", {{"info", "x"}, {"evil.sh", "x"}}},
        HostileCase{"duplicate", {{"info", "first"}, {"info", "second"}}},
        HostileCase{"link", {{"info", "/etc/passwd", 0120777UL << 16}}},
        HostileCase{"bomb", {{"info", "x"}, {"running_hr.dat", QByteArray(8 * 1024 * 1024, '\0')}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ZipArchiveTest, TruncatedOrCorruptArchivesAreRefused)
{
    QByteArray noise(100000, '\0');
    quint32 state = 12345;
    for (char& byte : noise) {
        state = state * 1103515245U + 12345U;
        byte = char(state >> 24);
    }
    writeRawArchive(path("whole.zip"), {{"info", noise}});
    QFile whole(path("whole.zip"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    ASSERT_TRUE(whole.remove());

    QByteArray altered = bytes;
    altered[altered.size() / 2] ^= 0x5A; // inside the compressed data
    const QList<QByteArray> damaged = {bytes.left(bytes.size() / 2), altered, QByteArray("not a zip at all")};
    for (const QByteArray& content : damaged) {
        SCOPED_TRACE(content.size());
        QFile file(path("damaged.zip"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        QString error;
        EXPECT_FALSE(extract(path("damaged.zip"), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(filesUnder("in/out").isEmpty());
    }
}

} // namespace
} // namespace corvana
