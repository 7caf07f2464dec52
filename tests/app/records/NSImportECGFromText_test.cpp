#include "app/records/NSImportECGFromText.h"

#include "tests/app/records/TextImportFolders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

namespace corvana {
namespace {

class TextImport : public test::TextImportFolders
{
protected:
    // The output as its 16-bit little-endian values.
    std::vector<int16_t> output() const
    {
        QFile file(NSImportECGFromText::outputPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        std::vector<int16_t> values;
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            values.push_back(int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
        EXPECT_EQ(bytes.size() % 16, 0);
        return values;
    }
};

struct TextCase
{
    const char* name;
    const char* text;
    std::vector<int16_t> values;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class TextRows : public TextImport, public testing::WithParamInterface<TextCase>
{
};

TEST_P(TextRows, BecomeRecordsOfTheirFirstEightValues)
{
    ASSERT_TRUE(NSImportECGFromText::importText(write("ecg.txt", GetParam().text)));
    EXPECT_EQ(output(), GetParam().values);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextRows,
    testing::Values(
        TextCase{"TwoRowsAfterTheRate", "SampleRate=500\n1,2,3,4,5,6,7,8\n-1, -2, -3, -4, -5, -6, -7, -8, 9\n",
                 {1, 2, 3, 4, 5, 6, 7, 8, -1, -2, -3, -4, -5, -6, -7, -8}},
        TextCase{"ShortRowsAreSkipped", "1,2,3,4,5,6,7\n\nI,II,V1\n8,7,6,5,4,3,2,1", {8, 7, 6, 5, 4, 3, 2, 1}},
        TextCase{"ARowBeforeTheRateCounts", "1,1,1,1,1,1,1,1\nSampleRate=250\n2,2,2,2,2,2,2,2\n",
                 {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2}},
        TextCase{"ASecondRateLineIsARow", "SampleRate=500\nSampleRate=250\n3,3,3,3,3,3,3,3", {3, 3, 3, 3, 3, 3, 3, 3}},
        TextCase{"BlanksFractionsAndWindowsLineEnds", "12 3,12.7, +5,x,-0,7,7,8\r\n", {123, 12, 5, 0, 0, 7, 7, 8}},
        // Beyond the record's range a value is held at the end instead of wrapping to the other sign.
        TextCase{"ValuesHeldWithin16Bits", "40000,-40000,32767,-32768,99999999999999999999,-99999999999999999999,0,1",
                 {32767, -32768, 32767, -32768, 32767, -32768, 0, 1}}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(TextImport, EachImportReplacesTheLastOne)
{
    ASSERT_TRUE(NSImportECGFromText::importText(write("a.txt", "1,1,1,1,1,1,1,1\n2,2,2,2,2,2,2,2\n")));
    ASSERT_TRUE(NSImportECGFromText::importText(write("b.txt", "9,9,9,9,9,9,9,9\n")));
    EXPECT_EQ(output(), std::vector<int16_t>(8, 9));
}

// A file that cannot be read as text is refused and the last import stays as it was.
TEST_F(TextImport, UnreadableTextIsRefusedAndKeepsTheLastOutput)
{
    ASSERT_TRUE(NSImportECGFromText::importText(write("a.txt", "4,4,4,4,4,4,4,4\n")));
    EXPECT_FALSE(NSImportECGFromText::importText(source.filePath("missing.txt")));
    EXPECT_FALSE(NSImportECGFromText::importText(write("binary.txt", QByteArray("1,2,\xff\xfe,4,5,6,7,8\n"))));
    EXPECT_EQ(output(), std::vector<int16_t>(8, 4));
}

TEST_F(TextImport, AnOutputThatCannotBeWrittenIsReported)
{
    ASSERT_TRUE(QDir().mkpath(NSImportECGFromText::outputPath()));
    EXPECT_FALSE(NSImportECGFromText::importText(write("a.txt", "4,4,4,4,4,4,4,4\n")));
}

} // namespace
} // namespace corvana
