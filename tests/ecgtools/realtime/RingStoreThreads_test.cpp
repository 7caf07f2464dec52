// The real-time view's ring store with its two threads running flat out: the intake writing
// batches and the sweep reading segments the way the drawing thread does (check, read from the
// read position, advance). Every sample says which sample and which lead it is, so a reader that
// saw half a batch, a batch out of place or another lead's samples would notice.
#include "ecgtools/realtime/NSECGRealTimeController.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace corvana {
namespace {

const QStringList kTwelve{"I", "II", "III", "aVR", "aVL", "aVF", "V1", "V2", "V3", "V4", "V5", "V6"};
constexpr uint64_t kCapacity = 5000;
constexpr size_t kLeads = 12;

// Batches take the lengths the decoder delivers in turn; a cycle holds 150 samples.
constexpr std::array<size_t, 4> kBatchLengths{10, 20, 40, 80};
constexpr uint64_t kCycle = 150;
// Sample numbers count modulo a whole number of cycles that keeps every value exact in a float:
// value = (sample mod kSampleModulus) * 16 + lead, below 2^24.
constexpr uint64_t kSampleModulus = kCycle * 6990;
static_assert(kSampleModulus * 16 <= (1u << 24));

// The drawing thread's step at 660 samples/s and 25 steps/s: 46 samples read, 26 advanced.
constexpr uint64_t kNeed = 46;
constexpr uint64_t kAdvance = 26;

float encode(uint64_t sample, size_t lead)
{
    return static_cast<float>((sample % kSampleModulus) * 16 + lead);
}

bool endsABatch(uint64_t sample)
{
    const uint64_t inCycle = sample % kCycle;
    return inCycle == 9 || inCycle == 29 || inCycle == 69 || inCycle == 149;
}

uint64_t modulusDistance(uint64_t from, uint64_t to)
{
    return (to + kSampleModulus - from) % kSampleModulus;
}

// Writes batches until told to stop. With `keepUnread` it never writes over samples the reader
// has not passed yet, so nothing the reader is looking at can change under it; without, it
// laps the reader whenever it can, as the store allows when the drawing falls behind.
class Writer
{
public:
    Writer(NSECGRealTimeController& store, bool keepUnread)
        : store_(store)
        , keepUnread_(keepUnread)
    {
    }

    void run(const std::atomic<bool>& stop)
    {
        for (size_t b = 0; !stop; ++b) {
            const size_t length = kBatchLengths[b % kBatchLengths.size()];
            if (keepUnread_) {
                while (!stop && freeSamples() <= length)
                    std::this_thread::yield();
            }
            NSECGRealTimeController::Batch batch(kLeads, std::vector<float>(length));
            for (size_t k = 0; k < kLeads; ++k)
                for (size_t i = 0; i < length; ++i)
                    batch[k][i] = encode(written + i, k);
            if (!store_.add_realtime_ECG_in_thread(batch))
                ++refused;
            written += length;
        }
    }

    uint64_t written = 0;
    int refused = 0;

private:
    uint64_t freeSamples() const
    {
        const uint64_t write = store_.last_add_ecg_index();
        const uint64_t read = store_.drawed_ecg_index();
        return kCapacity - (write >= read ? write - read : write + kCapacity - read);
    }

    NSECGRealTimeController& store_;
    bool keepUnread_;
};

// What the reader found wrong; only the first fault is kept in words.
struct Faults
{
    int count = 0;
    std::string first;

    void add(const std::string& what)
    {
        if (count++ == 0)
            first = what;
    }
};

// One step of the sweep: the segment of every lead from the read position, then the advance.
// Returns the segments, or none when not enough samples wait.
std::vector<std::vector<float>> readStep(NSECGRealTimeController& store)
{
    if (!store.enough_point_for_next_piece(kNeed))
        return {};
    const uint64_t p = store.drawed_ecg_index();
    std::vector<std::vector<float>> segments;
    for (const QString& name : kTwelve) {
        bool connected = false;
        segments.push_back(store.getValueForLead(name, kNeed, connected, p));
    }
    store.one_piece_completed(kAdvance);
    return segments;
}

// Sample number and lead of a stored value; the lead part must name the lead it was read from.
bool decode(float value, size_t lead, uint64_t& sample)
{
    const auto v = static_cast<uint64_t>(value);
    sample = v / 16;
    return static_cast<float>(v) == value && v % 16 == lead;
}

// One lead's segment read under the store's lock: whole batches as they stood at that moment.
// Samples follow one another, except where the newest batch's end meets the oldest sample the
// ring still holds (the writer lapped the reader): there the next sample is one ring older.
void checkSnapshot(const std::vector<float>& segment, size_t lead, Faults& faults)
{
    uint64_t previous = 0;
    int seams = 0;
    for (size_t i = 0; i < segment.size(); ++i) {
        uint64_t sample = 0;
        if (!decode(segment[i], lead, sample)) {
            faults.add("lead " + std::to_string(lead) + " holds " + std::to_string(segment[i]));
            return;
        }
        if (i > 0 && modulusDistance(previous, sample) != 1) {
            const bool seam = modulusDistance(sample, previous) == kCapacity - 1 && endsABatch(previous);
            if (!seam || ++seams > 1) {
                faults.add("lead " + std::to_string(lead) + ": sample " + std::to_string(sample) + " after "
                           + std::to_string(previous));
                return;
            }
        }
        previous = sample;
    }
}

// Every sample of one lead's segment at sweep step `step`: the reader never skipped, repeated or
// mixed up anything, so the segment starts where the step count says.
void checkInOrder(const std::vector<float>& segment, size_t lead, uint64_t step, Faults& faults)
{
    for (size_t i = 0; i < segment.size(); ++i) {
        const uint64_t expected = step * kAdvance + i;
        uint64_t sample = 0;
        if (!decode(segment[i], lead, sample) || sample != expected % kSampleModulus) {
            faults.add("lead " + std::to_string(lead) + " position " + std::to_string(i) + " holds "
                       + std::to_string(segment[i]) + ", expected sample " + std::to_string(expected));
            return;
        }
    }
}

struct ReadRun
{
    Faults faults;
    uint64_t written = 0;
    int refused = 0;
};

// The writer on its own thread while this one takes `steps` sweep steps, handing each lead's
// segment to check; stops at the first fault.
template <typename Check>
ReadRun readWhileWriting(NSECGRealTimeController& store, bool keepUnread, uint64_t steps, Check check)
{
    Writer writer(store, keepUnread);
    std::atomic<bool> stop{false};
    std::thread writing([&] { writer.run(stop); });
    ReadRun run;
    for (uint64_t step = 0; step < steps && run.faults.count == 0;) {
        const auto segments = readStep(store);
        if (segments.empty())
            continue;
        for (size_t k = 0; k < kLeads && run.faults.count == 0; ++k) {
            if (segments[k].size() != kNeed)
                run.faults.add("lead " + std::to_string(k) + " read " + std::to_string(segments[k].size()));
            else
                check(segments[k], k, step, run.faults);
        }
        ++step;
    }
    stop = true;
    writing.join();
    run.written = writer.written;
    run.refused = writer.refused;
    return run;
}

TEST(RingStoreThreads, ReaderNeverSeesATornOrMisplacedBatch)
{
    NSECGRealTimeController store;
    store.setEcg_name_array(kTwelve);
    store.setNumber_for_maximum_count(kCapacity);

    // The writer as fast as the unread samples allow: a hundred times round the ring, every
    // segment continues exactly where the last step left off, in all twelve leads.
    const ReadRun kept = readWhileWriting(store, true, 20'000, checkInOrder);
    EXPECT_EQ(kept.faults.count, 0) << kept.faults.first;
    EXPECT_EQ(kept.refused, 0);

    // The writer flat out, lapping the reader over and over: each lead's segment still shows
    // whole batches in ring order, never part of one.
    store.empty_all_ECG();
    const ReadRun lapped = readWhileWriting(store, false, 10'000, [](const std::vector<float>& segment, size_t lead,
                                                                 uint64_t, Faults& faults) {
        checkSnapshot(segment, lead, faults);
    });
    EXPECT_EQ(lapped.faults.count, 0) << lapped.faults.first;
    EXPECT_EQ(lapped.refused, 0);
    EXPECT_GT(lapped.written, 10 * kCapacity); // it did lap the reader
}

} // namespace
} // namespace corvana
