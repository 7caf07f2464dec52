// Reading the recording files back by second and by phase, keeping a phase whole or trimmed,
// and reading files that were cut short or damaged.
#include "tests/app/records/RecordingFilesTestSupport.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <limits>

#include <functional>
#include <set>

namespace corvana {
namespace {

using test::RecordingFiles;
constexpr int kWorking = NSStressTestDataManager::kWorking;
constexpr int kDeepBreathing = NSStressTestDataManager::kDeepBreathing;
constexpr int kRunning = NSStressTestDataManager::kRunning;
// Bytes of one second's ST block as this fixture records it: twelve 4-byte blob lengths (48
// bytes), then twelve blobs of 10 bytes followed by 300 two-byte template samples. That is 48 + 12
// x 610 = 7368. It holds just while kTemplateSamples is 300; the offsets, index entries and damage
// positions below are all built from it.
constexpr int kBlockBytes = 48 + 12 * (10 + 2 * 300);
// Working names of the six recording files. A completed phase has the same names behind a prefix
// such as "running_" or "deepbreathing_", and "swap_" marks the copies held until phaseOnRecord().
const char* const kBaseNames[] = {"spO2.dat", "hr.dat", "ecg.dat", "STIndex.dat", "STContent.dat", "device.dat"};

enum class Reader { HeartRate, SpO2, Device };

struct SecondRead
{
    const char* name;
    Reader reader;
    float second;
    // Number of the recorded second the answer must come from. No value means the reader must
    // answer nothing, which can be expected of the device reader alone: the other two return a
    // plain number.
    std::optional<int64_t> record;
};

void PrintTo(const SecondRead& c, std::ostream* os)
{
    *os << c.name;
}

// Turns a reader's answer back into a record number, so one table serves three readers with
// different units and return types.
class ReadingASecond : public RecordingFiles, public ::testing::WithParamInterface<SecondRead>
{
protected:
    // What the reader answers, as the number of the record it came from.
    std::optional<int64_t> recordRead(int type) const
    {
        // The fixture's values rise by one step a second from second 0, so subtracting the first
        // value gives the record: a heart rate of 63 is 63 - 60 = 3. This is unambiguous below 10
        // seconds, where SpO2 starts to repeat. A reader that finds no file answers 0, which gives
        // -60 or -90 and matches no row.
        const SecondRead& c = GetParam();
        switch (c.reader) {
        case Reader::HeartRate:
            return files.loadHRFor(c.second, type) - hrOf(0);
        case Reader::SpO2:
            return files.loadSpO2For(c.second, type) - spo2Of(0);
        case Reader::Device: {
            const std::optional<NSSpeedObject> values = files.loadSpeedFor(c.second, type);
            // Speed is 0.1 km/h per second, so dividing by second 1's speed gives the record
            // number; rounding removes the float error of values such as 0.1f * 3.
            return values ? std::optional(std::lround(values->treanmillSpeed / speedOf(1))) : std::nullopt;
        }
        }
        return std::nullopt;
    }
};

// The same question is put before and after completion, so moving the working files to the phase's
// names must not shift a second. The order matters: completion takes the working files away.
TEST_P(ReadingASecond, TakesItsRecordWhileRecordingAndAfterwards)
{
    record(10);
    EXPECT_EQ(recordRead(kWorking), GetParam().record) << "the working files";
    // A negative duration keeps the whole phase.
    files.completedECGsWithDuration(-1.0f, kRunning);
    EXPECT_EQ(recordRead(kRunning), GetParam().record) << "the kept exercise phase";
}

// With ten seconds recorded, the records run from 0 to 9. A part second is cut down to its whole
// second (3.7 gives 3). Heart rate and SpO2 are held to the first and last record when asked
// outside the recording, while the device reader answers nothing from second 10 on.
INSTANTIATE_TEST_SUITE_P(
    RecordingFiles, ReadingASecond,
    ::testing::Values(SecondRead{"HeartRateOfAPartSecond", Reader::HeartRate, 3.7f, 3},
                      SecondRead{"HeartRatePastTheEndIsTheLast", Reader::HeartRate, 12.0f, 9},
                      SecondRead{"HeartRateBeforeTheStartIsTheFirst", Reader::HeartRate, -0.5f, 0},
                      // A second's SpO2 and device values are those its own record step wrote
                      // with its heart rate.
                      SecondRead{"SpO2OfSecondOneIsTheSecond", Reader::SpO2, 1.0f, 1},
                      SecondRead{"SpO2OfSecondZeroIsTheFirst", Reader::SpO2, 0.0f, 0},
                      SecondRead{"SpO2OfAPartSecond", Reader::SpO2, 3.7f, 3},
                      SecondRead{"SpO2PastTheEndIsTheLast", Reader::SpO2, 40.0f, 9},
                      SecondRead{"SpO2BeforeTheStartIsTheFirst", Reader::SpO2, -0.5f, 0},
                      SecondRead{"DeviceOfAWholeSecond", Reader::Device, 5.0f, 5},
                      SecondRead{"DeviceOfSecondZeroIsTheFirst", Reader::Device, 0.0f, 0},
                      SecondRead{"DeviceOfTheLastSecond", Reader::Device, 9.0f, 9},
                      SecondRead{"DevicePastTheEndIsNothing", Reader::Device, 10.0f, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The fixture has bound a new test with nothing recorded. Readers that return a plain number
// answer 0, the others an empty optional, so a caller of loadHRFor or loadSpO2For cannot tell a
// missing file from a stored 0.
TEST_F(RecordingFiles, WithoutItsFileAReaderAnswersNothing)
{
    EXPECT_EQ(files.loadHRFor(1.0f, kRunning), 0);
    EXPECT_EQ(files.loadSpO2For(1.0f, kRunning), 0);
    EXPECT_FALSE(files.loadSpeedFor(1.0f, kRunning).has_value());
    EXPECT_FALSE(files.loadSTAt(0.0f, kRunning).has_value());
    EXPECT_FALSE(files.loadECGsWithType(kRunning, 0.0f, 1.0f).has_value());
    EXPECT_FALSE(files.existHeartRatesArrayWithType(kRunning).has_value());
    EXPECT_EQ(files.durationWithType(kRunning), 0.0f);
    EXPECT_EQ(files.existStressDuration(), 0.0f);
}

struct EcgWindow
{
    const char* name;
    float from;
    float to;
    // First sample the window must start with; no value means that no window may come back, and
    // count is then not looked at.
    std::optional<int64_t> first;
    int64_t count;
};

void PrintTo(const EcgWindow& c, std::ostream* os)
{
    *os << c.name;
}

class ReadingAnEcgWindow : public RecordingFiles, public ::testing::WithParamInterface<EcgWindow>
{
};

// A thousand samples at 500 a second last 2 s. Working files and kept phase must answer alike, so
// the working type comes first in the loop, before completion moves its files.
TEST_P(ReadingAnEcgWindow, OfAThousandSamplesAt500PerSecond)
{
    const EcgWindow& c = GetParam();
    recordEcg(files, 0, 1000);
    for (const int type : {kWorking, kRunning}) {
        if (type == kRunning)
            files.completedECGsWithDuration(-1.0f, kRunning);
        const std::optional<EcgBatch> window = files.loadECGsWithType(type, c.from, c.to);
        if (c.first)
            EXPECT_TRUE(holdsSamples(window, *c.first, c.count)) << "type " << type;
        else
            EXPECT_FALSE(window.has_value()) << "type " << type;
    }
}

// From 0.5 s to 1.0 s is samples 250 to 499. From 1.5 s to 2.5 s asks for 500 samples, of which
// 250 would lie past the end, so the window keeps its length and slides back to 500 to 999. A
// start before 0 is cut off instead: -1.0 s to 0.5 s gives the 250 samples from 0.
INSTANTIATE_TEST_SUITE_P(
    RecordingFiles, ReadingAnEcgWindow,
    ::testing::Values(EcgWindow{"Inside", 0.5f, 1.0f, 250, 250},
                      EcgWindow{"RunningPastTheEndIsMovedBack", 1.5f, 2.5f, 500, 500},
                      EcgWindow{"StartingAtTheEnd", 2.0f, 3.0f, std::nullopt, 0},
                      // A strip longer than a short recording: nothing, never a read before sample 0.
                      EcgWindow{"LongerThanTheRecording", 0.0f, 3.0f, std::nullopt, 0},
                      EcgWindow{"EndingBeforeItStarts", 1.0f, 0.5f, std::nullopt, 0},
                      EcgWindow{"StartingBeforeTheRecording", -1.0f, 0.5f, 0, 250}),
    [](const auto& info) { return std::string(info.param.name); });

struct Keeping
{
    const char* name;
    // Length asked for, counted back from the end of the recording. Zero keeps nothing; a length
    // beyond the recording, NaN or infinity keeps all of it.
    float keepSeconds;
    // Recorded second that becomes second 0 of the kept phase: 120 s kept of 300 gives 300 - 120 =
    // 180.
    int64_t firstSecond;
    int64_t seconds;
};

void PrintTo(const Keeping& c, std::ostream* os)
{
    *os << c.name;
}

class KeepingAPhase : public RecordingFiles, public ::testing::WithParamInterface<Keeping>
{
};

// Checks that trimming cuts every file at the same second. If one file were cut elsewhere, its
// values would stand beside the ECG of another moment, and readsSecond with the origin
// c.firstSecond would fail.
TEST_P(KeepingAPhase, KeepsItsNewestSecondsOfEveryFile)
{
    const Keeping& c = GetParam();
    record(300);
    files.completedECGsWithDuration(c.keepSeconds, kDeepBreathing);

    EXPECT_FLOAT_EQ(files.durationWithType(kDeepBreathing), float(c.seconds));
    // With 120 s kept, these are 60000 samples starting at sample 90000. For an empty phase the
    // load is not tried, and the zero duration above stands as the check.
    EXPECT_TRUE(c.seconds == 0
                || holdsSamples(files.loadECGSamplesWithType(kDeepBreathing, 0, uint64_t(c.seconds * kRate)),
                                c.firstSecond * kRate, c.seconds * kRate));
    // value() throws when there is no series, so even a phase that keeps nothing must leave
    // readable, empty files.
    const std::vector<int16_t> rates = files.existHeartRatesArrayWithType(kDeepBreathing).value();
    const std::vector<int16_t> spo2 = files.existSpO2sArrayWithType(kDeepBreathing).value();
    const std::vector<NSSpeedObject> device = files.existSpeedArrayWithType(kDeepBreathing).value();
    ASSERT_EQ(int64_t(rates.size()), c.seconds);
    ASSERT_EQ(int64_t(spo2.size()), c.seconds);
    ASSERT_EQ(int64_t(device.size()), c.seconds);
    for (int64_t s = 0; s < c.seconds; ++s) {
        ASSERT_TRUE(readsSecond(files, kDeepBreathing, s, c.firstSecond)) << "kept second " << s;
        EXPECT_EQ(rates[std::size_t(s)], hrOf(c.firstSecond + s));
        EXPECT_EQ(spo2[std::size_t(s)], spo2Of(c.firstSecond + s));
        EXPECT_FLOAT_EQ(device[std::size_t(s)].treanmillSpeed, speedOf(c.firstSecond + s));
    }
    // The kept index starts at 0 and chains the blocks' lengths.
    const QByteArray index = bytesOf("deepbreathing_STIndex.dat");
    // An index entry is 8 bytes a second: the block's offset in the content file, then its length,
    // both 32-bit little-endian. After trimming, the offsets must count from the new content file:
    // kept second 1 starts at 7368, whichever second was recorded there.
    ASSERT_EQ(index.size(), c.seconds * 8);
    for (int64_t s = 0; s < c.seconds; ++s) {
        EXPECT_EQ(qFromLittleEndian<int32_t>(index.constData() + 8 * s), s * kBlockBytes);
        EXPECT_EQ(qFromLittleEndian<int32_t>(index.constData() + 8 * s + 4), kBlockBytes);
    }
    // Until the phase is on record its heart rates stay where a start finds them.
    EXPECT_TRUE(QFile::exists(path("swap_hr.dat")));
    // Releases what was held back for a restart. From here neither the working names nor their
    // swap copies may exist, or a later start could find the phase a second time.
    files.phaseOnRecord();
    for (const char* base : kBaseNames) {
        EXPECT_FALSE(QFile::exists(path(QString::fromLatin1(base)))) << base;
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("swap_") + QString::fromLatin1(base)))) << base;
    }
    EXPECT_EQ(files.existStressDuration(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(RecordingFiles, KeepingAPhase,
                         ::testing::Values(Keeping{"TheNewest120Of300Seconds", 120.0f, 180, 120},
                                           Keeping{"AllOfIt", 300.0f, 0, 300},
                                           Keeping{"AllOfAShorterPhase", 400.0f, 0, 300},
                                           Keeping{"Nothing", 0.0f, 0, 0},
                                           // A damaged stored duration cuts nothing.
                                           Keeping{"AllOfItForNoNumber", std::numeric_limits<float>::quiet_NaN(), 0, 300},
                                           Keeping{"AllOfItForNoEnd", std::numeric_limits<float>::infinity(), 0, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

// With nothing to trim, the content must come through byte for byte under the phase's name. The
// manager that recorded then reports an exercise length of 0, while one bound afterwards reads 3 s
// from the kept files.
TEST_F(RecordingFiles, KeepingEverythingRenamesTheWorkingFiles)
{
    record(3);
    EXPECT_EQ(files.existStressDuration(), 3.0f);
    const QByteArray content = bytesOf("STContent.dat");
    files.completedECGsWithDuration(-1.0f, kRunning);
    EXPECT_EQ(bytesOf("running_STContent.dat"), content);
    EXPECT_FALSE(QFile::exists(path("STContent.dat")));
    EXPECT_EQ(files.existStressDuration(), 0.0f);

    // The finished test opened again: its exercise length is known.
    NSStressTestDataManager review;
    review.setRate(kRate);
    review.setCurrentStressTest(test_);
    EXPECT_EQ(review.existStressDuration(), 3.0f);
    EXPECT_TRUE(readsSecond(review, kRunning, 2));
    EXPECT_EQ(review.existSTsArrayWithType(kRunning)[4].size(), 3u);

    // Another test whose recording cannot be read: none of the first one's length stays.
    StressTest* unread = newTest(patient_);
    // Without its folder the next test has nothing to read, so binding it has to clear the 3 s
    // length by itself rather than rely on a new value replacing it.
    ASSERT_TRUE(QDir(docs.filePath(unread->folder())).removeRecursively());
    review.setCurrentStressTest(unread);
    EXPECT_EQ(review.existStressDuration(), 0.0f) << "the length of the test reviewed before";
}

// A type that is no phase must leave the recording as it was: same length, files under their
// working names, no swap copy. Second 2 is then appended and read back, which shows that the
// manager still writes to those files.
TEST_F(RecordingFiles, OnlyAPhaseCanBeCompleted)
{
    record(2);
    for (const int type : {0, 4}) {
        files.completedECGsWithDuration(-1.0f, type);
        EXPECT_FLOAT_EQ(files.duration(), 2.0f) << type;
        EXPECT_EQ(files.existStressDuration(), 2.0f) << type;
    }
    EXPECT_TRUE(QFile::exists(path("hr.dat")));
    EXPECT_FALSE(QFile::exists(path("swap_hr.dat")));
    recordSecond(files, 2);
    EXPECT_TRUE(readsSecond(files, kWorking, 2)) << "the phase records on";
}

// The ECG sets how many ST levels are answered: 5.5 s is rounded up to 6 seconds, though 7 were
// recorded. The heart rates are not cut this way and keep all 7. The last level checked is lead 7
// of second 5, 10 x 5 + 7 = 57.
TEST_F(RecordingFiles, PhaseSTLevelsAreReadForTheLengthOfItsEcg)
{
    recordEcg(files, 0, 2750); // 5.5 s
    for (int64_t s = 0; s < 7; ++s)
        recordValues(files, s);
    const std::array<std::vector<int16_t>, 12> levels = files.existSTsArrayWithType(kWorking);
    ASSERT_EQ(levels[7].size(), 6u);
    EXPECT_EQ(levels[7][5], stOf(5, 7));
    EXPECT_EQ(files.existHeartRatesArrayWithType(kWorking)->size(), 7u);
}

TEST_F(RecordingFiles, AnEmptyPhaseFileIsAnEmptySeries)
{
    // Opening for writing creates the file with no bytes, and the temporary closes it at the end
    // of the statement. The test is bound again afterwards, with the file in place.
    QFile(path("running_hr.dat")).open(QIODevice::WriteOnly);
    files.setCurrentStressTest(test_);
    EXPECT_EQ(files.existHeartRatesArrayWithType(kRunning), std::vector<int16_t>());
    EXPECT_EQ(files.loadHRFor(3.0f, kRunning), 0);
    // An empty file gives an empty series, a manager with no test gives none at all; callers can
    // tell the two apart.
    NSStressTestDataManager unbound;
    EXPECT_FALSE(unbound.existHeartRatesArrayWithType(kRunning).has_value());
}

// Files of a finished test that were cut short (a full disk, a copy broken off) or damaged: the
// readers answer what is whole and in bounds and nothing else.
struct DamagedFile
{
    const char* name;
    // Base name without the phase prefix; the test puts "running_" in front.
    const char* file;
    // Gets the finished phase's file already open for reading and writing, at position 0.
    std::function<void(QFile&)> damage;
    // Gets the fixture, for its value helpers, and a manager bound after the damage was done.
    std::function<void(const RecordingFiles&, NSStressTestDataManager&)> check;
};

void cutTo(QFile& file, qint64 size)
{
    file.resize(size);
}

void writeAt(QFile& file, qint64 offset, const QByteArray& bytes)
{
    file.seek(offset);
    file.write(bytes);
}

void replaceWith(QFile& file, const QByteArray& bytes)
{
    // Cutting to 0 does not move the file position, so the write lands at the start only because
    // the file has just been opened.
    file.resize(0);
    file.write(bytes);
}

QByteArray int32s(std::initializer_list<int32_t> values)
{
    QByteArray bytes;
    for (const int32_t v : values) {
        char le[4];
        // The files hold little-endian numbers, so the bytes are set explicitly and do not depend
        // on the machine running the test.
        qToLittleEndian(v, le);
        bytes.append(le, 4);
    }
    return bytes;
}

// Offset of the blob lengths of second s's block.
qint64 blockOf(int64_t s)
{
    // Holds because the fixture's blocks all have the same size: second 2 starts at byte 14736.
    return s * kBlockBytes;
}

// Seconds 0 to 9 read back unless listed; the whole-phase series stops at the first listed.
void expectSTReadableExcept(const NSStressTestDataManager& after, const std::set<int64_t>& unreadable)
{
    // Single seconds are looked up through the index, so those after a damaged one must still
    // read. The whole-phase series ends at the first gap: with second 2 damaged, seconds 3 to 9
    // load one by one, yet the series has 2 entries.
    for (int64_t s = 0; s < 10; ++s) {
        STSecond st;
        const bool read = after.loadSTAt(float(s), kRunning, st);
        EXPECT_EQ(read, !unreadable.count(s)) << "second " << s;
        if (read) {
            EXPECT_EQ(st.STuv[3], RecordingFiles::stOf(s, 3));
        }
    }
    // The set is ordered, so its first element is the earliest unreadable second.
    const int64_t firstUnreadable = unreadable.empty() ? 10 : *unreadable.begin();
    EXPECT_EQ(int64_t(after.existSTsArrayWithType(kRunning)[0].size()), firstUnreadable);
}

void PrintTo(const DamagedFile& c, std::ostream* os)
{
    *os << c.name;
}

class ReadingADamagedFile : public RecordingFiles, public ::testing::WithParamInterface<DamagedFile>
{
};

TEST_P(ReadingADamagedFile, AnswersOnlyWhatIsWholeAndInBounds)
{
    record(10);
    files.completedECGsWithDuration(-1.0f, kRunning);
    {
        // The inner scope closes the file, and so writes out the damage, before the new manager
        // opens it.
        QFile damaged(path(QStringLiteral("running_") + QString::fromLatin1(GetParam().file)));
        ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
        GetParam().damage(damaged);
    }
    // A fresh manager, so that no length or open file of the one that recorded can hide the
    // damage.
    NSStressTestDataManager after;
    after.setRate(kRate);
    after.setCurrentStressTest(test_);
    GetParam().check(*this, after);
}

// Seventeen bytes, a length that is no multiple of the 2, 8 or 16 bytes of a record, so a file
// made of one copy ends inside a record.
const QByteArray kGarbage = QByteArray::fromHex("7f 01 ff 80 00 13 37 c0 de 00 ff ff 7f 7f 80 81 42");

// Each ST row breaks one rule of the format. A block must lie inside the content file and be at
// least as long as its 48 bytes of lengths; the blob lengths must be even and add up to the block.
// A last length of 608 leaves the block 2 bytes short of 7368. The pair 611 and 609 still adds up
// to two blobs of 610, so there the odd lengths alone give the damage away.
INSTANTIATE_TEST_SUITE_P(
    RecordingFiles, ReadingADamagedFile,
    ::testing::Values(
        DamagedFile{"EcgCutInsideASample", "ecg.dat", [](QFile& f) { cutTo(f, 5000 * 16 - 7); },
                    [](const auto& t, auto& after) {
                        // Seven bytes off the end leave 4999 whole 16-byte samples; the partial
                        // one counts neither for the length nor for reading.
                        EXPECT_FLOAT_EQ(after.durationWithType(kRunning), 4999.0f / 500);
                        EXPECT_TRUE(t.holdsSamples(after.loadECGSamplesWithType(kRunning, 0, 4999), 0, 4999));
                        // Asking by sample number is strict: one sample too many gives nothing.
                        // The window by seconds below slides back instead, from 4500 to 4499, to
                        // keep its 500 samples.
                        EXPECT_FALSE(after.loadECGSamplesWithType(kRunning, 0, 5000).has_value());
                        EXPECT_TRUE(t.holdsSamples(after.loadECGsWithType(kRunning, 9.0f, 10.0f), 4499, 500));
                    }},
        DamagedFile{"EcgGarbled", "ecg.dat", [](QFile& f) { replaceWith(f, kGarbage.repeated(59)); },
                    [](const auto&, auto& after) {
                        // 1003 bytes: 62 whole samples.
                        EXPECT_FLOAT_EQ(after.durationWithType(kRunning), 62.0f / 500);
                        EXPECT_EQ(after.loadECGSamplesWithType(kRunning, 0, 62).value()[kLeadI].size(), 62u);
                        // Samples 60 to 62 are asked for, and 61 is the last whole one.
                        EXPECT_FALSE(after.loadECGSamplesWithType(kRunning, 60, 3).has_value());
                    }},
        DamagedFile{"HeartRateCutInsideARecord", "hr.dat", [](QFile& f) { cutTo(f, 19); },
                    [](const auto& t, auto& after) {
                        // Nineteen bytes are nine records and a half, so the last whole heart rate
                        // is that of second 8.
                        EXPECT_EQ(after.loadHRFor(12.0f, kRunning), t.hrOf(8));
                        EXPECT_EQ(after.existHeartRatesArrayWithType(kRunning)->size(), 9u);
                    }},
        DamagedFile{"HeartRateGarbled", "hr.dat", [](QFile& f) { replaceWith(f, kGarbage.left(3)); },
                    [](const auto&, auto& after) {
                        EXPECT_EQ(after.loadHRFor(5.0f, kRunning), 0x017f);
                        EXPECT_EQ(after.existHeartRatesArrayWithType(kRunning), std::vector<int16_t>{0x017f});
                    }},
        DamagedFile{"SpO2CutInsideARecord", "spO2.dat", [](QFile& f) { cutTo(f, 19); },
                    [](const auto& t, auto& after) {
                        EXPECT_EQ(after.loadSpO2For(20.0f, kRunning), t.spo2Of(8));
                        EXPECT_EQ(after.existSpO2sArrayWithType(kRunning)->size(), 9u);
                    }},
        DamagedFile{"SpO2Garbled", "spO2.dat", [](QFile& f) { replaceWith(f, kGarbage.left(1)); },
                    [](const auto&, auto& after) {
                        // A single byte holds no whole record: the answer is that of an empty
                        // file.
                        EXPECT_EQ(after.loadSpO2For(1.0f, kRunning), 0);
                        EXPECT_EQ(after.existSpO2sArrayWithType(kRunning), std::vector<int16_t>());
                    }},
        DamagedFile{"DeviceCutInsideARecord", "device.dat", [](QFile& f) { cutTo(f, 4 * 16 + 8); },
                    [](const auto& t, auto& after) {
                        EXPECT_FLOAT_EQ(after.loadSpeedFor(3.0f, kRunning)->treanmillSpeed, t.speedOf(3));
                        // The file ends 8 bytes into the record of second 4. Unlike heart rate,
                        // the device reader does not fall back to second 3.
                        EXPECT_FALSE(after.loadSpeedFor(4.0f, kRunning).has_value());
                        EXPECT_EQ(after.existSpeedArrayWithType(kRunning)->size(), 4u);
                    }},
        DamagedFile{"DeviceGarbled", "device.dat", [](QFile& f) { replaceWith(f, kGarbage); },
                    [](const auto&, auto& after) {
                        // The one whole record of 16 bytes is answered whatever its numbers are;
                        // this reader is held to the file's length, not to plausible values.
                        EXPECT_TRUE(after.loadSpeedFor(0.0f, kRunning).has_value());
                        EXPECT_FALSE(after.loadSpeedFor(1.0f, kRunning).has_value());
                        EXPECT_EQ(after.existSpeedArrayWithType(kRunning)->size(), 1u);
                    }},
        DamagedFile{"STIndexCutInsideAnEntry", "STIndex.dat", [](QFile& f) { cutTo(f, 4 * 8 + 5); },
                    [](const auto&, auto& after) { expectSTReadableExcept(after, {4, 5, 6, 7, 8, 9}); }},
        DamagedFile{"STIndexPointingPastTheContent", "STIndex.dat",
                    [](QFile& f) { writeAt(f, 2 * 8, int32s({10 * kBlockBytes, kBlockBytes})); },
                    [](const auto&, auto& after) { expectSTReadableExcept(after, {2}); }},
        DamagedFile{"STIndexWithANegativeOffset", "STIndex.dat",
                    [](QFile& f) { writeAt(f, 2 * 8, int32s({-1, kBlockBytes})); },
                    [](const auto&, auto& after) { expectSTReadableExcept(after, {2}); }},
        DamagedFile{"STIndexWithABlockShorterThanItsLengths", "STIndex.dat",
                    [](QFile& f) { writeAt(f, 2 * 8, int32s({2 * kBlockBytes, 40})); },
                    [](const auto&, auto& after) { expectSTReadableExcept(after, {2}); }},
        DamagedFile{"STContentCutInsideABlock", "STContent.dat", [](QFile& f) { cutTo(f, blockOf(2) + 100); },
                    [](const auto&, auto& after) { expectSTReadableExcept(after, {2, 3, 4, 5, 6, 7, 8, 9}); }},
        DamagedFile{"STBlobReachingPastItsBlock", "STContent.dat",
                    [](QFile& f) { writeAt(f, blockOf(2), int32s({100000})); },
                    [](const auto&, auto& after) { expectSTReadableExcept(after, {2}); }},
        DamagedFile{"STBlobOfNegativeLength", "STContent.dat",
                    [](QFile& f) { writeAt(f, blockOf(2) + 3 * 4, int32s({-10})); },
                    [](const auto&, auto& after) { expectSTReadableExcept(after, {2}); }},
        DamagedFile{"STBlobsNotFillingTheirBlock", "STContent.dat",
                    [](QFile& f) { writeAt(f, blockOf(2) + 11 * 4, int32s({608})); },
                    [](const auto&, auto& after) { expectSTReadableExcept(after, {2}); }},
        DamagedFile{"STBlobsOfOddLength", "STContent.dat",
                    [](QFile& f) { writeAt(f, blockOf(2), int32s({611, 609})); },
                    [](const auto&, auto& after) { expectSTReadableExcept(after, {2}); }},
        DamagedFile{"STContentGarbled", "STContent.dat", [](QFile& f) { replaceWith(f, kGarbage.repeated(5000)); },
                    [](const auto&, auto& after) {
                        // The 85000 bytes are more than the 73680 of ten blocks, so each index
                        // entry still points inside the file and the refusal has to come from the
                        // blob lengths read there.
                        expectSTReadableExcept(after, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// Pins the size limit from both sides: a block of exactly 1 MiB is read, one 2 bytes longer is
// not. Both are otherwise well formed, so nothing but the size can decide.
TEST_F(RecordingFiles, ABlockLargerThanOneMiBIsNotRead)
{
    record(3);
    files.completedECGsWithDuration(-1.0f, kRunning);
    const QByteArray second0 = bytesOf("running_STContent.dat").left(kBlockBytes);
    // Blocks whose lengths add up: 48 + 11 x 610 + one long last blob.
    auto blockOfSize = [&second0](int32_t size) {
        // What is left for the twelfth blob after the lengths and eleven normal blobs: for 1 MiB,
        // 1048576 - 48 - 6710 = 1041818 bytes.
        const int32_t lastBlob = size - 48 - 11 * 610;
        // Keeps the first eleven lengths, replaces the twelfth, then takes over all twelve blobs
        // and pads the last from 610 bytes to its new length with zeros.
        return second0.left(44) + int32s({lastBlob}) + second0.mid(48) + QByteArray(lastBlob - 610, '\0');
    };
    // Two bytes over rather than one, so that the last blob keeps an even length and is not
    // refused for that.
    const QByteArray tooLong = blockOfSize((1 << 20) + 2);
    const QByteArray longest = blockOfSize(1 << 20);
    QFile content(path("running_STContent.dat"));
    ASSERT_TRUE(content.open(QIODevice::Append));
    content.write(tooLong + longest);
    content.close();
    QFile index(path("running_STIndex.dat"));
    ASSERT_TRUE(index.open(QIODevice::ReadWrite));
    // Byte 8 is the entry of second 1. Seconds 1 and 2 now point at the two blocks appended behind
    // the three recorded ones; second 0 keeps its entry.
    writeAt(index, 8, int32s({3 * kBlockBytes, int32_t(tooLong.size()), 3 * kBlockBytes + int32_t(tooLong.size()),
                              int32_t(longest.size())}));
    index.close();

    NSStressTestDataManager after;
    after.setRate(kRate);
    after.setCurrentStressTest(test_);
    EXPECT_FALSE(after.loadSTAt(1.0f, kRunning).has_value());
    STSecond read;
    ASSERT_TRUE(after.loadSTAt(2.0f, kRunning, read));
    // The last blob less its 10 leading bytes, at two bytes a sample: 520904 samples.
    EXPECT_EQ(read.templates[11].size(), std::size_t(((1 << 20) - 48 - 11 * 610 - 10) / 2));
}

TEST_F(RecordingFiles, TrimmingKeepsADamagedSecondInItsPlace)
{
    record(10);
    {
        // The working index is damaged here, before completion, so the trimming itself has to cope
        // with the bad entry.
        QFile index(path("STIndex.dat"));
        ASSERT_TRUE(index.open(QIODevice::ReadWrite));
        writeAt(index, 7 * 8, int32s({-1, kBlockBytes}));
    }
    files.completedECGsWithDuration(5.0f, kDeepBreathing);
    // Seconds 5 to 9 are kept, and the damaged 7 becomes kept second 2. It gets an entry of length
    // 0 at the offset where the next block starts, so the content closes up while later seconds
    // keep their numbers. Leaving the entry out would pair the ST of seconds 8 and 9 with the
    // heart rates of 7 and 8.
    EXPECT_EQ(bytesOf("deepbreathing_STIndex.dat").toHex(),
              int32s({0, kBlockBytes, kBlockBytes, kBlockBytes, 2 * kBlockBytes, 0, 2 * kBlockBytes, kBlockBytes,
                      3 * kBlockBytes, kBlockBytes})
                  .toHex());
    for (const int64_t s : {0, 1, 3, 4})
        EXPECT_TRUE(readsSecond(files, kDeepBreathing, s, 5)) << s;
    EXPECT_FALSE(files.loadSTAt(2.0f, kDeepBreathing).has_value());
}

} // namespace
} // namespace corvana
