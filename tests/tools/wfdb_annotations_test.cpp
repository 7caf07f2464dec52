// Reading MIT-format annotation files: words as bytes, and the real reference files.
#include "tests/support/TestPaths.h"
#include "tools/qrs-eval/WfdbAnnotations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace corvana {

using corvana::WfdbAnnotation;

// Sample positions are running sums of the time steps, so one misread word would shift each later
// annotation.
TEST(WfdbAnnotations, WordsSkipsAuxTextsAndFieldChanges)
{
    // A word is little-endian with the code in its top six bits and the step in the low ten: 0x12,
    // 0x04 is 0x0412, code 1 and step 18.
    const std::vector<uint8_t> bytes = {
        0x12, 0x04,                   // N (1) after 18 samples
        0x00, 0xEC, 0x01, 0x00, 0xA0, 0x86, // SKIP (59): +0x000186A0 = 100000, high word first
        0x03, 0x70,                   // 28 (rhythm) after 3 more samples ...
        0x03, 0xFC, '(', 'N', 0x00, 0x00, // ... with AUX text "(N" padded to 4 bytes
        0x01, 0xF0,                   // NUM (60): no time step
        0x05, 0x14,                   // V (5) after 5 samples
        0x00, 0x00,                   // end
        0x07, 0x04,                   // never read
    };
    std::vector<WfdbAnnotation> out;
    std::string error;
    ASSERT_TRUE(corvana::decodeAnnotations(bytes, out, error)) << error;
    // The skip, aux and NUM words add no entry of their own, which leaves three.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].sample, 18);
    EXPECT_EQ(out[0].code, 1);
    EXPECT_EQ(out[1].sample, 18 + 100000 + 3);
    EXPECT_EQ(out[1].code, 28);
    // The aux word's length 3 counts the closing null, which is not kept, and the padding byte
    // must be stepped over to stay aligned on words.
    EXPECT_EQ(out[1].aux, "(N");
    // The 1 in NUM's low bits is a field value; counted as time it would give one sample too many.
    EXPECT_EQ(out[2].sample, 18 + 100000 + 3 + 5);
    EXPECT_EQ(out[2].code, 5);
}

TEST(WfdbAnnotations, TruncatedFilesAreRefused)
{
    // The second case announces 5 bytes of text and brings one.
    const std::vector<std::vector<uint8_t>> cases = {
        {0x00, 0xEC, 0x01, 0x00},       // skip without its full 32 bits
        {0x12, 0x04, 0x05, 0xFC, 'a'},  // aux text cut short
    };
    for (const auto& bytes : cases) {
        std::vector<WfdbAnnotation> out;
        std::string error;
        EXPECT_FALSE(corvana::decodeAnnotations(bytes, out, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(WfdbAnnotations, BeatCodes)
{
    for (int code : {1, 2, 5, 8, 12, 13, 34, 38})
        EXPECT_TRUE(corvana::isBeatCode(code)) << code;
    // Neighbours of beat codes are tried on purpose: 14 beside 13, 33 beside 34, and 37 and 39
    // around 38.
    for (int code : {0, 14, 16, 22, 28, 32, 33, 37, 39, 40})
        EXPECT_FALSE(corvana::isBeatCode(code)) << code;
}

TEST(WfdbAnnotations, MitdbReferenceBeatCounts)
{
    const std::filesystem::path folder = std::filesystem::path(corvana::test::ecgDataDir()) / "mitdb";
    if (!std::filesystem::exists(folder / "100.atr"))
        GTEST_SKIP() << "reference recordings not found in " << corvana::test::ecgDataDir()
                     << " (set CORVANA_ECG_DATA)";
    struct Case {
        const char* record;
        long beats;
    };
    for (const Case& c : {Case{"100", 2273}, Case{"207", 1860}, Case{"231", 1571}}) {
        std::vector<WfdbAnnotation> out;
        std::string error;
        ASSERT_TRUE(corvana::readAnnotations((folder / (std::string(c.record) + ".atr")).string(), out, error)) << error;
        // The files also hold rhythm and other marks, so out.size() would be too high.
        EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const auto& a) { return corvana::isBeatCode(a.code); }),
                  c.beats)
            << c.record;
        // Equal sample positions pass; only a step backwards fails.
        EXPECT_TRUE(std::is_sorted(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.sample < y.sample; }));
    }
}

} // namespace corvana
