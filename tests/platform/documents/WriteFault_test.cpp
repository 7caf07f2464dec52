// The room a full disk needs is told rounded up, so that freeing what the text says is enough, its
// number and unit kept together; a file that could not be read to be handed on is told as a
// refusal to read.
#include "platform/documents/WriteFault.h"

#include "platform/documents/SharedFolder.h"
#include "tests/support/HeldToModes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace corvana {
namespace {

struct SizeCase
{
    qint64 bytes;
    const char* shown;
};

TEST(WriteFault, SizesAreRoundedUpToATenthOfTheirUnit)
{
    const SizeCase cases[] = {{999, "999 bytes"},   {1000, "1.0 kB"},     {1001, "1.1 kB"},
                              {2250001, "2.3 MB"}, {2300000, "2.3 MB"},  {999900, "999.9 kB"},
                              {999950, "1.0 MB"},  {4500000000, "4.5 GB"}};
    for (const SizeCase& c : cases)
        EXPECT_EQ(WriteFault::size(c.bytes), QString::fromUtf8(c.shown).replace(u' ', QChar(0x00A0))) << c.bytes;
}

struct UnreadFile
{
    const char* label;
    // Makes the file at the path one the program may not read; false when it could not.
    std::function<bool(const QString&)> refuse;
};

// Root's own override of the modes set aside while the copy runs, so that a mode holds for root too.
TEST(WriteFault, AFileThatCouldNotBeReadToBeHandedOnIsToldAsARefusalToRead)
{
    const UnreadFile cases[] = {
        {"WithoutTheRightToRead",
         [](const QString& file) { return QFile::setPermissions(file, QFile::WriteOwner); }},
        {"WithASecondName",
         [](const QString& file) {
             return ::link(QFile::encodeName(file).constData(), QFile::encodeName(file + QStringLiteral("-2")).constData())
                    == 0;
         }},
    };
    for (const UnreadFile& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir folder;
        QTemporaryDir destination;
        const QString file = QDir(folder.path()).filePath(QStringLiteral("report.pdf"));
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write("%PDF-1.4");
        made.close();
        ASSERT_TRUE(c.refuse(file));
        const QString target = QDir(destination.path()).filePath(QStringLiteral("shared.pdf"));
        bool unread = false;
        QString told;
        {
            const test::HeldToModes held;
            ASSERT_FALSE(SharedFolder(folder.path()).copyOut(QStringLiteral("report.pdf"), target, &unread));
            told = WriteFault::notHandedOn(QStringLiteral("The PDF"), QStringLiteral("copied"), file, target, unread,
                                           QStringLiteral("share it again"));
        }
        EXPECT_TRUE(unread);
        EXPECT_TRUE(told.contains(QStringLiteral("could not be read: your account may not read there. Let your "
                                                 "account read there, then share it again.")))
            << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("write"))) << told.toStdString();
    }
}

} // namespace
} // namespace corvana
