// st-eval's added ST shift on a synthetic record with LUDB-style delineation files written here:
// every lead gets the shift, also a lead whose delineation file marks no beat, measured either way.
#include "tools/st-eval/StEvaluation.h"

#include "libs/orvale/LeadNames.h"
#include "tests/support/TempFolder.h"
#include "tools/qrs-eval/WfdbRecord.h"
#include "tools/st-ecg-gen/SyntheticStEcg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace corvana {

namespace fs = std::filesystem;

namespace {

struct Mark {
    int64_t sample;
    int code;
};

// MIT annotation format: a 6-bit code over a 10-bit time step, longer steps after a skip code.
void writeAnnotations(const std::string& path, const std::vector<Mark>& marks)
{
    constexpr int kSkip = 59;
    std::vector<uint8_t> bytes;
    const auto word = [&](int value) {
        bytes.push_back(static_cast<uint8_t>(value & 0xff));
        bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xff));
    };
    int64_t last = 0;
    for (const Mark& mark : marks) {
        const int64_t step = mark.sample - last;
        if (step > 1023) {
            word(kSkip << 10);
            word(static_cast<int>((step >> 16) & 0xffff));
            word(static_cast<int>(step & 0xffff));
            word(mark.code << 10);
        } else {
            word(static_cast<int>((mark.code << 10) | step));
        }
        last = mark.sample;
    }
    word(0);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// QRS peak, QRS end, T peak and T end of every beat, in LUDB's codes; the QRS end a little after
// the model's J, so that the shift's edge stays clear of the QRS.
std::vector<Mark> delineation(const SyntheticStEcg& ecg)
{
    constexpr int kQrsPeak = 1, kTPeak = 27, kWaveOffset = 40;
    const auto at = [&](double seconds) { return static_cast<int64_t>(seconds * ecg.rate()); };
    std::vector<Mark> marks;
    for (const auto& beat : ecg.beats()) {
        marks.push_back({at(beat.rSeconds), kQrsPeak});
        marks.push_back({at(beat.rSeconds + 0.05), kWaveOffset});
        marks.push_back({at(beat.rSeconds + 0.20), kTPeak});
        marks.push_back({at(beat.rSeconds + 0.26), kWaveOffset});
    }
    return marks;
}

struct Unmarked {
    const char* name;
    int lead; // whose delineation file marks no beat, -1 for none
};

class StEvalShift : public ::testing::TestWithParam<Unmarked> {
protected:
    const test::TempFolder m_dir{"st-shift"};
};

TEST_P(StEvalShift, EveryLeadGetsTheShift)
{
    SyntheticStEcg::Options options;
    options.seconds = 20.0;
    options.heartRate = 70.0;
    const SyntheticStEcg ecg(options);
    const std::string record = (m_dir / "syn").string();
    ASSERT_TRUE(ecg.writeRecord(record));
    for (int lead = 0; lead < SyntheticStEcg::kLeads; ++lead)
        writeAnnotations(record + "." + lowerCased(kOrvaleLeadNames[static_cast<std::size_t>(lead)]),
                         lead == GetParam().lead ? std::vector<Mark>{} : delineation(ecg));

    StEvalResult result;
    std::string error;
    ASSERT_TRUE(evaluateSt(record, StEvalOptions{"atr", 100.0}, result, error)) << error;
    // At the shifted record's own marks, and at the marks of the unshifted record's templates
    // handed over as rest templates, as the program measures an exercise.
    for (const auto* shifted : {&result.shifted, &result.shiftedAgainstRest}) {
        const std::string kind = shifted == &result.shifted ? "own marks " : "against rest ";
        ASSERT_EQ(shifted->size(), result.leads.size()) << kind;
        for (std::size_t lead = 0; lead < result.leads.size(); ++lead) {
            EXPECT_NEAR((*shifted)[lead].st60 - result.leads[lead].st60, 100, 10) << kind << result.leads[lead].lead;
            EXPECT_NEAR((*shifted)[lead].st80 - result.leads[lead].st80, 100, 10) << kind << result.leads[lead].lead;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Delineations, StEvalShift,
                         ::testing::Values(Unmarked{"AllLeadsMarked", -1}, Unmarked{"V1Unmarked", 6},
                                           Unmarked{"LeadIUnmarked", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

} // namespace corvana
