// Reading WFDB records: the two sample formats as bytes, header fields, and the real data.
#include "tests/support/TempFolder.h"
#include "tests/support/TestPaths.h"
#include "tools/qrs-eval/WfdbRecord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace corvana {

namespace fs = std::filesystem;
using corvana::WfdbRecord;

namespace {

// Record files written into a fresh temp folder.
class WfdbRecordFiles : public ::testing::Test {
protected:
    // The bytes come as a std::string so that nulls inside survive. The stream is a temporary that
    // closes at the end of the statement, so the file is complete before load() reads it.
    void write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
    }
    // The path has no extension, as load() takes it: "r" stands for r.hea and the data files that
    // header names.
    std::string record(const std::string& name) const { return (m_dir / name).string(); }

    const test::TempFolder m_dir{"wfdb"};
};

} // namespace

// Traced: 0x01, 0xF0, 0xFF gives A = 0x001 and B = 0xFFF, which is -1; 0x00, 0x78, 0xFF gives A =
// 0x800, the lowest value, and B = 0x7FF, the highest.
TEST(WfdbFormats, Format212PacksTwelveBitPairsIntoThreeBytes)
{
    // A = 1, B = -1; A = -2048, B = 2047 (high nibbles of byte 1: B's top bits, low: A's).
    EXPECT_EQ(corvana::decodeFormat212({0x01, 0xF0, 0xFF, 0x00, 0x78, 0xFF}), (std::vector<int>{1, -1, -2048, 2047}));
    // An odd sample count ends with the lone sample in two bytes; a single stray byte is no sample.
    EXPECT_EQ(corvana::decodeFormat212({0x01, 0xF0, 0xFF, 0x05, 0x00}), (std::vector<int>{1, -1, 5}));
    EXPECT_EQ(corvana::decodeFormat212({0x01}), std::vector<int>{});
}

TEST(WfdbFormats, Format16IsLittleEndianTwosComplement)
{
    // 0x00, 0x80 is 0x8000, the lowest 16-bit value, and shows that the sign comes from the high
    // byte.
    EXPECT_EQ(corvana::decodeFormat16({0x48, 0x00, 0xFF, 0xFF, 0x00, 0x80}), (std::vector<int>{72, -1, -32768}));
}

TEST_F(WfdbRecordFiles, InterleavedSignalsGainAndBaseline)
{
    // Both signals name the same file, so their samples alternate in it: two signals of two
    // samples make 8 bytes.
    write("r.hea", "# comment first\nr 2 360 2\n"
                   "r.dat 16 200(1024)/mV 11 0 0 0 0 MLII\n"
                   "r.dat 16 0 11 5 0 0 0 V1 lead\n");
    // The length is given because the data starts with a null byte; without it the string would be
    // empty.
    write("r.dat", std::string("\x00\x04\x0f\x00\xc8\x04\x05\x00", 8)); // (1024, 15), (1224, 5)
    WfdbRecord rec;
    std::string error;
    ASSERT_TRUE(rec.load(record("r"), error)) << error;
    EXPECT_EQ(rec.name(), "r");
    EXPECT_DOUBLE_EQ(rec.samplingFrequency(), 360.0);
    ASSERT_EQ(rec.signals().size(), 2u);
    const auto& mlii = rec.signals()[0];
    const auto& v1 = rec.signals()[1];
    EXPECT_EQ(mlii.samples, (std::vector<int>{1024, 1224}));
    EXPECT_EQ(v1.samples, (std::vector<int>{15, 5}));
    EXPECT_DOUBLE_EQ(mlii.microvolts(0), 0.0);
    EXPECT_DOUBLE_EQ(mlii.microvolts(1), 1000.0);  // 200 units above the baseline in brackets = 1 mV
    // 15 - 5 = 10 units, and 10 / 200 mV is 50 microvolts.
    EXPECT_DOUBLE_EQ(v1.microvolts(0), 50.0);     // gain 0 means 200 units per mV, baseline = ADC zero 5
    EXPECT_EQ(v1.description, "V1 lead");
}

TEST_F(WfdbRecordFiles, LengthFromFileWhenHeaderOmitsIt)
{
    // The record line stops after the frequency, so the count must come from the data: three bytes
    // of format 212 are one pair, 2 samples.
    write("r.hea", "r 1 500\nr.dat 212 200 12 0 0 0 0 x\n");
    write("r.dat", std::string("\x01\xF0\xFF", 3));
    WfdbRecord rec;
    std::string error;
    ASSERT_TRUE(rec.load(record("r"), error)) << error;
    EXPECT_EQ(rec.sampleCount(), 2u);
    EXPECT_EQ(rec.signals()[0].samples, (std::vector<int>{1, -1}));
}

TEST_F(WfdbRecordFiles, MalformedRecordsAreRefusedWithAReason)
{
    // A null header means that no header file is written; reason is a part of the expected error
    // text.
    struct Case {
        const char* header;
        const char* data;
        const char* reason;
    };
    // Most rows leave r.dat empty, so the header's fault must be reported ahead of the missing
    // samples. In the row with data, two bytes are one 16-bit sample where four are announced.
    const Case cases[] = {
        {nullptr, "", "cannot open"},
        {"r 1 360 4\nr.dat 8 200 12 0 0 0 0 x\n", "", "is not 16 or 212"},
        {"r 1 360 4\nr.dat 16x2 200 12 0 0 0 0 x\n", "", "is not 16 or 212"},
        {"r 1 360 4\nr.dat 16 abc 12 0 0 0 0 x\n", "", "bad gain"},
        {"r 2 360 4\nr.dat 16 200 12 0 0 0 0 x\n", "", "fewer signals"},
        {"r 1 360 4\nr.dat 16 200 12 0 0 0 0 x\n", "\x01\x02", "header says 4"},
        {"r 1 360 4\nmissing.dat 16 200 12 0 0 0 0 x\n", "", "cannot open"},
        {"r/2 1 360 4\n", "", "multi-segment"},
        {"r 1 -5 4\nr.dat 16 200 12 0 0 0 0 x\n", "", "sampling frequency"},
        {"r 1 360 4\n../r.dat 16 200 12 0 0 0 0 x\n", "", "beside the header"},
    };
    for (const Case& c : cases) {
        // Without the wipe, a case with no header could load the header of the case before it.
        fs::remove_all(m_dir.path());
        fs::create_directory(m_dir.path());
        if (c.header)
            write("r.hea", c.header);
        // The data ends at its first null byte here, as it is a plain C string, so a new row
        // cannot carry nulls.
        write("r.dat", c.data);
        WfdbRecord rec;
        std::string error;
        EXPECT_FALSE(rec.load(record("r"), error)) << (c.header ? c.header : "(no header)");
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(WfdbRealData, Mitdb100StartsAtTheHeadersInitialValues)
{
    const fs::path path = fs::path(corvana::test::ecgDataDir()) / "mitdb" / "100";
    if (!fs::exists(path.string() + ".hea"))
        GTEST_SKIP() << "reference recordings not found in " << corvana::test::ecgDataDir()
                     << " (set CORVANA_ECG_DATA)";
    WfdbRecord rec;
    std::string error;
    ASSERT_TRUE(rec.load(path.string(), error)) << error;
    EXPECT_EQ(rec.sampleCount(), 650000u);
    ASSERT_EQ(rec.signals().size(), 2u);
    EXPECT_EQ(rec.signals()[0].samples.front(), 995);  // initial values from 100.hea
    EXPECT_EQ(rec.signals()[1].samples.front(), 1011);
    EXPECT_EQ(rec.signals()[0].description, "MLII");
    // The header's 16-bit checksums cover every sample of each signal.
    const int16_t checksums[] = {-22131, 20052};
    for (size_t s = 0; s < 2; ++s) {
        // Unsigned arithmetic wraps by definition, so negative samples add up correctly in the low
        // 16 bits. The cast then makes the sum comparable with the header's signed figure: 43405
        // becomes -22131.
        unsigned sum = 0;
        for (int v : rec.signals()[s].samples)
            sum += static_cast<unsigned>(v);
        EXPECT_EQ(static_cast<int16_t>(sum & 0xFFFF), checksums[s]) << "signal " << s;
    }
}

} // namespace corvana
