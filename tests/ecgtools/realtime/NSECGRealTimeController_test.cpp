#include "ecgtools/realtime/NSECGRealTimeController.h"

#include <gtest/gtest.h>

#include <numeric>

namespace corvana {

namespace {

const QStringList kTwelve{"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"};

// Lead k holds k * 1000 + the sample's running number, so every value says where it came from.
NSECGRealTimeController::Batch ramp(size_t leads, size_t length, float first)
{
    NSECGRealTimeController::Batch batch(leads);
    for (size_t k = 0; k < leads; ++k) {
        batch[k].resize(length);
        std::iota(batch[k].begin(), batch[k].end(), static_cast<float>(k) * 1000 + first);
    }
    return batch;
}

class RingStore : public testing::Test
{
protected:
    void SetUp() override
    {
        store.setEcg_name_array(kTwelve);
        store.setNumber_for_maximum_count(5000);
    }
    NSECGRealTimeController store;
};

TEST_F(RingStore, BatchMovesWritePositionOnly)
{
    ASSERT_TRUE(store.add_realtime_ECG_in_thread(ramp(12, 80, 0)));
    EXPECT_EQ(store.last_add_ecg_index(), 80u);
    EXPECT_EQ(store.drawed_ecg_index(), 0u);
    bool status = false;
    const auto v5 = store.getValueForLead("V5", 3, status, 10);
    EXPECT_TRUE(status);
    EXPECT_EQ(v5, (std::vector<float>{10010, 10011, 10012}));
}

struct RefusedCase
{
    const char* name;
    NSECGRealTimeController::Batch batch;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class RefusedBatch : public RingStore, public testing::WithParamInterface<RefusedCase>
{
};

TEST_P(RefusedBatch, LeavesStoreUnchanged)
{
    ASSERT_TRUE(store.add_realtime_ECG_in_thread(ramp(12, 80, 0)));
    EXPECT_FALSE(store.add_realtime_ECG_in_thread(GetParam().batch));
    EXPECT_EQ(store.last_add_ecg_index(), 80u);
    bool status = false;
    EXPECT_EQ(store.getValueForLead("I", 100, status, 0).size(), 80u);
}

NSECGRealTimeController::Batch unequal()
{
    auto b = ramp(12, 80, 0);
    b[7].pop_back();
    return b;
}

INSTANTIATE_TEST_SUITE_P(Store, RefusedBatch,
                         testing::Values(RefusedCase{"ElevenLists", ramp(11, 80, 0)},
                                         RefusedCase{"UnequalLists", unequal()},
                                         RefusedCase{"LongerThanRing", ramp(12, 5000, 0)}),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(RingStore, WritingPastCapacityWraps)
{
    for (int i = 0; i < 249; ++i)
        ASSERT_TRUE(store.add_realtime_ECG_in_thread(ramp(12, 20, static_cast<float>(i * 20))));
    ASSERT_EQ(store.last_add_ecg_index(), 4980u);
    ASSERT_TRUE(store.add_realtime_ECG_in_thread(ramp(12, 80, 100000)));
    EXPECT_EQ(store.last_add_ecg_index(), 60u);
    bool status = false;
    // Positions 4980-4999 then 0-59; a read across the end follows the wrap.
    const auto lead0 = store.getValueForLead("I", 4, status, 4998);
    EXPECT_EQ(lead0, (std::vector<float>{100018, 100019, 100020, 100021}));
    EXPECT_EQ(store.getValueForLead("I", 1, status, 60), (std::vector<float>{60}));
}

TEST_F(RingStore, ReadStopsWhereRingIsNotFilled)
{
    ASSERT_TRUE(store.add_realtime_ECG_in_thread(ramp(12, 30, 0)));
    bool status = false;
    EXPECT_EQ(store.getValueForLead("II", 46, status, 20).size(), 10u);
}

TEST_F(RingStore, UnknownLeadReadsEmptyAndConnected)
{
    ASSERT_TRUE(store.add_realtime_ECG_in_thread(ramp(12, 80, 0)));
    bool status = false;
    EXPECT_TRUE(store.getValueForLead("X9", 46, status, 0).empty());
    EXPECT_TRUE(status);
}

TEST_F(RingStore, LeadMarkedOffReadsWithStatusFalse)
{
    ASSERT_TRUE(store.add_realtime_ECG_in_thread(ramp(12, 80, 0)));
    std::vector<bool> status(12, true);
    status[2] = false;
    store.setEcg_lead_status(status);
    bool connected = true;
    EXPECT_EQ(store.getValueForLead("III", 2, connected, 0), (std::vector<float>{2000, 2001}));
    EXPECT_FALSE(connected);
    store.getValueForLead("II", 2, connected, 0);
    EXPECT_TRUE(connected);
}

TEST_F(RingStore, EnoughPointsCountsAcrossTheEnd)
{
    ASSERT_TRUE(store.add_realtime_ECG_in_thread(ramp(12, 47, 0)));
    EXPECT_TRUE(store.enough_point_for_next_piece(46));
    EXPECT_FALSE(store.enough_point_for_next_piece(47));
    store.empty_all_ECG();
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(store.add_realtime_ECG_in_thread(ramp(12, 499, 0)));
    store.one_piece_completed(4990);
    ASSERT_TRUE(store.add_realtime_ECG_in_thread(ramp(12, 57, 0)));
    ASSERT_EQ(store.drawed_ecg_index(), 4990u);
    ASSERT_EQ(store.last_add_ecg_index(), 47u);
    // 10 samples before the end of the ring and 47 after it.
    EXPECT_TRUE(store.enough_point_for_next_piece(56));
    EXPECT_FALSE(store.enough_point_for_next_piece(57));
    store.one_piece_completed(20);
    EXPECT_EQ(store.drawed_ecg_index(), 10u);
}

TEST_F(RingStore, EmptyAndNewNamesRestartAtZero)
{
    ASSERT_TRUE(store.add_realtime_ECG_in_thread(ramp(12, 80, 0)));
    store.one_piece_completed(26);
    store.empty_all_ECG();
    EXPECT_EQ(store.last_add_ecg_index(), 0u);
    EXPECT_EQ(store.drawed_ecg_index(), 0u);
    ASSERT_TRUE(store.add_realtime_ECG_in_thread(ramp(12, 80, 0)));
    EXPECT_EQ(store.last_add_ecg_index(), 80u);

    store.setEcg_name_array({"II", "V5"});
    EXPECT_EQ(store.last_add_ecg_index(), 0u);
    EXPECT_FALSE(store.add_realtime_ECG_in_thread(ramp(12, 80, 0)));
    EXPECT_TRUE(store.add_realtime_ECG_in_thread(ramp(2, 80, 0)));
}

// The drawing thread checks, draws, then advances; the main thread may empty the store (a new
// source) in between. The advance must not land ahead of the emptied store, or the whole ring
// would count as unread and the sweep would replay seconds of stale samples.
TEST_F(RingStore, AdvanceAfterEmptyingStaysAtZero)
{
    ASSERT_TRUE(store.add_realtime_ECG_in_thread(ramp(12, 80, 0)));
    ASSERT_TRUE(store.enough_point_for_next_piece(46));
    store.empty_all_ECG();
    store.one_piece_completed(26);
    EXPECT_EQ(store.drawed_ecg_index(), 0u);
    EXPECT_FALSE(store.enough_point_for_next_piece(46));

    ASSERT_TRUE(store.add_realtime_ECG_in_thread(ramp(12, 80, 0)));
    EXPECT_TRUE(store.enough_point_for_next_piece(46));
    store.one_piece_completed(26);
    EXPECT_EQ(store.drawed_ecg_index(), 26u);
}

TEST_F(RingStore, TwelveLeadIntegerBatch)
{
    corvana::EcgBatch batch;
    for (size_t k = 0; k < 12; ++k)
        batch[k].assign(80, static_cast<int16_t>(-100 * static_cast<int>(k)));
    ASSERT_TRUE(store.add_realtime_ECG_in_thread(batch));
    bool status = false;
    EXPECT_EQ(store.getValueForLead("aVF", 1, status, 79), (std::vector<float>{-500}));
}

} // namespace

} // namespace corvana
