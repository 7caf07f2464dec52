#include "app/records/NSImportECGFromText.h"

#include "tests/app/records/TextImportFolders.h"
#include "tests/support/LogWatch.h"

#include <QFile>

#include <gtest/gtest.h>

namespace corvana {
namespace {

constexpr qint64 kCap = 10;
const QByteArray kRow = "1,2,3,4,5,6,7,8\n";

// Text inputs that are too long or never end; the cap is small so that the files stay small.
class TextEcgLimits : public test::TextImportFolders
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(NSImportECGFromText::importText(write("earlier.txt", "4,4,4,4,4,4,4,4\n")));
        earlier = output();
    }
    static QByteArray output()
    {
        QFile file(NSImportECGFromText::outputPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Refused with a reason naming the file, and the earlier output kept whole.
    void expectRefused(const QString& path, const QString& reasonText, qint64 cap = kCap)
    {
        test::LogWatch log(reasonText);
        QString reason;
        EXPECT_FALSE(NSImportECGFromText::importText(path, &reason, cap));
        EXPECT_TRUE(reason.contains(path)) << reason.toStdString();
        EXPECT_TRUE(reason.contains(reasonText)) << reason.toStdString();
        EXPECT_TRUE(log.seen()) << "the reason is logged";
        EXPECT_EQ(output(), earlier);
    }

    QByteArray earlier;
};

TEST_F(TextEcgLimits, AsManyRowsAsTheCapAreImported)
{
    QString reason;
    ASSERT_TRUE(NSImportECGFromText::importText(write("full.txt", "SampleRate=500\n" + kRow.repeated(kCap)), &reason,
                                                kCap))
        << reason.toStdString();
    EXPECT_EQ(output().size(), kCap * 16);
}

TEST_F(TextEcgLimits, OneRowMoreThanTheCapIsRefused)
{
    expectRefused(write("long.txt", kRow.repeated(kCap + 1)), QStringLiteral("more than 10 sample rows"));
}

TEST_F(TextEcgLimits, LinesWithoutSamplesCountTowardsTheCapToo)
{
    expectRefused(write("blank.txt", kRow + QByteArray("\r\n").repeated(kCap + 1)),
                  QStringLiteral("more than 10 sample rows"));
}

TEST_F(TextEcgLimits, ALineLongerThanAnyRowIsRefused)
{
    const QByteArray longLine = "1,2,3,4,5,6,7," + QByteArray(NSImportECGFromText::kMaxLineBytes, '8') + "\n";
    expectRefused(write("wide.txt", kRow + longLine + kRow), QStringLiteral("has a line longer than"));
}

// An endless stream of zero bytes has no line end: reading stops at the first line's limit
// instead of filling memory.
TEST_F(TextEcgLimits, AnEndlessStreamStopsAtTheLineLimit)
{
    expectRefused(QStringLiteral("/dev/zero"), QStringLiteral("has a line longer than"),
                  NSImportECGFromText::kMaxSamples);
}

} // namespace
} // namespace corvana
