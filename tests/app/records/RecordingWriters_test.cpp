// The recording files as bytes: what each writer appends, the file names, the limits of an ECG
// batch, a full disk, and a writer killed at any moment.
#include "app/records/NSSpeedObject.h"
#include "ecgtools/util/Tolvane.h"
#include "tests/app/records/RecordingFilesTestSupport.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <random>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvana {
namespace {

using test::RecordingFiles;

// One row of the byte table: what to call on a manager with empty files, and the entire content
// the named file must then have. Spaces in the hex are only for reading, as QByteArray::fromHex
// skips them.
struct WrittenBytes
{
    const char* name;
    std::function<void(NSStressTestDataManager&)> write;
    const char* file;
    const char* hex;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing row is printed as raw memory.
void PrintTo(const WrittenBytes& c, std::ostream* os)
{
    *os << c.name;
}

class RecordingBytes : public RecordingFiles, public ::testing::WithParamInterface<WrittenBytes>
{
};

TEST_P(RecordingBytes, AreWrittenLittleEndianWithoutHeader)
{
    GetParam().write(files);
    // The whole file is compared, so a header or a trailing byte fails as well. Both sides go
    // through toHex so that a mismatch prints as spaced hex.
    EXPECT_EQ(bytesOf(QString::fromLatin1(GetParam().file)).toHex(' '), QByteArray::fromHex(GetParam().hex).toHex(' '));
}

// One sample for each of the 12 leads. Indexes 2 to 5, the rebuilt limb leads, hold -99, which
// would show up as 9d ff in the file if one of them were stored.
EcgBatch oneSample()
{
    EcgBatch batch;
    const int16_t values[12] = {1, 2, -99, -99, -99, -99, 3, 4, 5, 6, 7, -8};
    for (int lead = 0; lead < 12; ++lead)
        batch[std::size_t(lead)].push_back(values[lead]);
    return batch;
}

// The hex is little-endian: 70000 is 0x11170, its low 16 bits 0x1170 are written 70 11, and -1
// becomes ff ff. The last argument turns each row's name into the test name, so names must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    RecordingFiles, RecordingBytes,
    ::testing::Values(
        WrittenBytes{"HeartRate72", [](auto& f) { f.appendHR(72); }, "hr.dat", "48 00"},
        WrittenBytes{"HeartRateKeepsItsLow16Bits", [](auto& f) { f.appendHR(70000); }, "hr.dat", "70 11"},
        WrittenBytes{"HeartRatesFollowEachOther",
                     [](auto& f) {
                         f.appendHR(72);
                         f.appendHR(-1);
                     },
                     "hr.dat", "48 00 ff ff"},
        WrittenBytes{"SpO2", [](auto& f) { f.appendSpO2(98); }, "spO2.dat", "62 00"},
        WrittenBytes{"TreadmillSecond", [](auto& f) { f.appendTreanmillSpeed(5.4f, 12.0f, -1.0f, -1.0f); },
                     "device.dat", "cd cc ac 40  00 00 40 41  00 00 80 bf  00 00 80 bf"},
        WrittenBytes{"ErgometerSecond", [](auto& f) { f.appendTreanmillSpeed(-1.0f, -1.0f, 100.0f, 60.0f); },
                     "device.dat", "00 00 80 bf  00 00 80 bf  00 00 c8 42  00 00 70 42"},
        // I, II, V1..V6; the limb leads III, aVR, aVL, aVF are rebuilt on reading.
        WrittenBytes{"EcgSample", [](auto& f) { f.appendECGs(oneSample()); }, "ecg.dat",
                     "01 00 02 00 03 00 04 00 05 00 06 00 07 00 f8 ff"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordingFiles, AnSTSecondIsItsBlockThenItsIndexEntry)
{
    // Each value tells its lead and position, lead * 100 + k, so a swapped lead or a shifted
    // sample is noticed. Lead 1 starts at 100, the 64 00 expected below.
    std::vector<std::vector<int16_t>> templates(12);
    for (int lead = 0; lead < 12; ++lead) {
        for (int k = 0; k < 60; ++k)
            templates[std::size_t(lead)].push_back(int16_t(lead * 100 + k));
    }
    std::vector<int16_t> levels(12, 0);
    levels[1] = -50;
    std::vector<float> slopes(12, 0.0f);
    slopes[0] = 0.0125f;
    slopes[1] = -0.0019f;
    files.appendSTtemplates(templates, levels, slopes, 12, 30, 60);
    // The same second goes in twice so that the second index entry has an offset other than zero:
    // 0x0648 is 1608, where the first block ends. An entry is the offset followed by the length, 4
    // bytes each.
    files.appendSTtemplates(templates, levels, slopes, 12, 30, 60);

    // Blobs of 10 + 2 x 60 = 130 bytes, blocks of 48 + 12 x 130 = 1608.
    EXPECT_EQ(bytesOf("STIndex.dat").toHex(' '), QByteArray::fromHex("00000000 48060000  48060000 48060000").toHex(' '));
    const QByteArray content = bytesOf("STContent.dat");
    ASSERT_EQ(content.size(), 2 * 1608);
    // The block opens with twelve 4-byte blob lengths, 0x82 being 130. The blobs follow in lead
    // order, so lead 1 begins at 48 + 130.
    EXPECT_EQ(content.left(48), QByteArray::fromHex(QByteArray("82000000").repeated(12)));
    EXPECT_EQ(content.mid(48, 12).toHex(' '), QByteArray::fromHex("0c00 1e00 3c00 0000 0c00 0000").toHex(' '))
        << "Z, J, J+ms, ST, slope 0.0125 x 1000 truncated, first template sample";
    EXPECT_EQ(content.mid(48 + 130, 12).toHex(' '), QByteArray::fromHex("0c00 1e00 3c00 ceff ffff 6400").toHex(' '))
        << "-0.0019 mV/s is kept as -1";

    STSecond read;
    ASSERT_TRUE(files.loadSTAt(1.0f, NSStressTestDataManager::kWorking, read));
    EXPECT_EQ(read.templates[11], templates[11]);
    EXPECT_EQ(read.STuv[1], -50);
    // Slopes are kept as whole thousandths, so reading cannot restore what truncation dropped:
    // 0.0125 is stored as 12 and returns as 0.012.
    EXPECT_FLOAT_EQ(read.STslope[0], 0.012f);
    EXPECT_FLOAT_EQ(read.STslope[1], -0.001f);
    EXPECT_EQ(std::tie(read.posZ, read.posJ, read.posJms), std::make_tuple(int16_t(12), int16_t(30), int16_t(60)));
}

TEST_F(RecordingFiles, FilesAreNamedByPhaseInTheTestsFolder)
{
    const QString folder = QDir(docs.path()).filePath(test_->folder()) + u'/';
    // Type 0 has no prefix. Type 7 has no word of its own and gets a bare underscore, which keeps
    // it apart from the files of type 0.
    const std::pair<int, const char*> names[] = {{0, "hr.dat"},          {1, "warnup_hr.dat"},
                                                 {2, "deepbreathing_hr.dat"}, {3, "running_hr.dat"},
                                                 {4, "swap_hr.dat"},     {7, "_hr.dat"}};
    for (const auto& [type, name] : names)
        EXPECT_EQ(files.targetFileForType(type, QStringLiteral("hr.dat")), folder + QString::fromLatin1(name));
}

// 119 samples is the largest batch accepted. One of 120 is dropped entirely instead of being cut
// to fit, and neither the file nor the duration moves.
TEST_F(RecordingFiles, ABatchOf120SamplesIsRefusedWhole)
{
    files.appendECGs(ecgSamples(0, 119));
    EXPECT_EQ(bytesOf("ecg.dat").size(), 119 * 16);
    files.appendECGs(ecgSamples(119, 120));
    EXPECT_EQ(bytesOf("ecg.dat").size(), 119 * 16);
    EXPECT_FLOAT_EQ(files.duration(), 119.0f / kRate);
}

TEST_F(RecordingFiles, ARestartBeginsANewEcgFileAndCount)
{
    files.appendECGs(ecgSamples(0, 50));
    files.reStart();
    EXPECT_FALSE(QFile::exists(path("ecg.dat")));
    // The new samples start at number 50, so any left over from the first batch, numbered from 0,
    // would fail the comparison below. 250 samples at 500 a second make the 0.5 s.
    recordEcg(files, 50, 250);
    EXPECT_EQ(bytesOf("ecg.dat").size(), 250 * 16);
    EXPECT_FLOAT_EQ(files.duration(), 0.5f);
    EXPECT_TRUE(holdsSamples(files.loadECGsFrom(0.0f, 0.5f), 50, 250));
}

TEST_F(RecordingFiles, WithoutATestNothingIsWritten)
{
    // This manager has a rate but no test set, so it has no folder to write to. Appending must
    // then do nothing, and both durations stay zero.
    NSStressTestDataManager unbound;
    unbound.setRate(kRate);
    unbound.appendECGs(ecgSamples(0, 10));
    unbound.appendHR(72);
    EXPECT_EQ(unbound.duration(), 0.0f);
    EXPECT_EQ(unbound.existStressDuration(), 0.0f);
    EXPECT_FALSE(QFile::exists(path("ecg.dat")));
}

// A disk that fills up during the phase: what could not be written whole is not on disk and not
// counted, and everything written before stays in place.
struct FullDisk
{
    const char* name;
    // Largest size in bytes that a single file may reach. It holds for each file separately, not
    // for their sum.
    rlim_t limit;
    const char* file;
    qint64 keptBytes;
    float keptSeconds; // ECG duration, or heart-rate seconds
    bool ecg;
};

void PrintTo(const FullDisk& c, std::ostream* os)
{
    *os << c.name;
}

class RecordingOnAFullDisk : public RecordingFiles, public ::testing::WithParamInterface<FullDisk>
{
};

TEST_P(RecordingOnAFullDisk, KeepsWholeRecordsAndCountsOnlyThem)
{
    const FullDisk& c = GetParam();
    {
        // The limit ends with this scope, so the checks and the later recordSecond run with room
        // again.
        test::FileSizeLimit full(c.limit, true);
        record(3);
    }
    EXPECT_EQ(bytesOf(QString::fromLatin1(c.file)).size(), c.keptBytes);
    if (c.ecg) {
        EXPECT_FLOAT_EQ(files.duration(), c.keptSeconds);
        EXPECT_TRUE(holdsSamples(files.loadECGsFrom(0.0f, c.keptSeconds), 0, int64_t(c.keptSeconds * kRate)));
    } else {
        EXPECT_EQ(files.existStressDuration(), c.keptSeconds);
    }
    // The disk has room again: the file still ends on a whole record.
    recordSecond(files, 3);
    // A remainder would mean that part of a refused record stayed, and every record after it would
    // be read shifted. A record is 16 bytes for eight ECG leads, 2 for a heart rate.
    EXPECT_EQ(bytesOf(QString::fromLatin1(c.file)).size() % (c.ecg ? 16 : 2), 0);
}

// The ECG limit leaves 800 bytes, or 50 samples, of the third second, and none of them may stay.
// The heart-rate limit of 5 bytes cuts the third value in half, so 4 bytes remain.
INSTANTIATE_TEST_SUITE_P(
    RecordingFiles, RecordingOnAFullDisk,
    ::testing::Values(FullDisk{"Ecg", 2 * 500 * 16 + 800, "ecg.dat", 2 * 500 * 16, 2.0f, true},
                      FullDisk{"HeartRate", 5, "hr.dat", 4, 2.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A block here is 7368 bytes, 48 + 12 x 610, which means templates of 300 samples. The third block
// finds room for 3000 bytes only; those must be taken back and no index entry added.
TEST_F(RecordingFiles, AnSTBlockThatCannotBeWrittenGetsNoIndexEntry)
{
    {
        // Room for two blocks and a half.
        test::FileSizeLimit full(2 * 7368 + 3000, true);
        record(3);
    }
    EXPECT_EQ(bytesOf("STContent.dat").size(), 2 * 7368);
    EXPECT_EQ(bytesOf("STIndex.dat").size(), 2 * 8);
    recordSecond(files, 3);
    EXPECT_TRUE(readsSecond(files, NSStressTestDataManager::kWorking, 1));
    // A later block at index 2 would be read as second 2: the refused second keeps the phase's ST
    // at its end.
    STSecond read;
    EXPECT_FALSE(files.loadSTAt(2.0f, NSStressTestDataManager::kWorking, read));
    EXPECT_EQ(bytesOf("STIndex.dat").size(), 2 * 8);
}

// A writer killed at any moment (power cut, crash) leaves files from which every second it
// finished reads back, and nothing half written is read as a value.
TEST_F(RecordingFiles, AKilledWriterLeavesEverySecondItFinishedReadable)
{
    // The fixed seed repeats the same delays in each run, though where the kill lands still
    // depends on scheduling.
    std::mt19937 random(20240131);
    for (int round = 0; round < 40; ++round) {
        // Each round needs a test of its own, otherwise second 0 would be appended behind the
        // seconds of the round before.
        bindNewTest();
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // Never outlives this test, whatever becomes of it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::close(pipeEnds[0]);
            for (int64_t s = 0;; ++s) {
                // The second is reported only after recordSecond has returned. The other way
                // round, the parent could expect a second that was never finished.
                recordSecond(files, s);
                if (::write(pipeEnds[1], &s, sizeof s) != sizeof s)
                    ::_exit(1);
            }
        }
        ::close(pipeEnds[1]);
        int64_t finished = -1;
        // Waits until second 2 is reported, so that there is something to read back. The parent
        // has closed its own write end, so a writer that dies early ends the loop instead of
        // blocking it.
        while (finished < 2 && ::read(pipeEnds[0], &finished, sizeof finished) == sizeof finished) {
        }
        ::usleep(useconds_t(random() % 1000));
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        // Seconds reported between the last read and the kill are still in the pipe. Draining it
        // gives the true last finished second; writes this small are atomic, so no number arrives
        // in part.
        for (int64_t reported = 0; ::read(pipeEnds[0], &reported, sizeof reported) == sizeof reported;)
            finished = reported;
        ::close(pipeEnds[0]);
        // False if the writer left by its own _exit, in which case the round did not test a kill.
        ASSERT_TRUE(WIFSIGNALED(status));

        // Kept as the exercise phase is kept at the end of a test, then read back.
        NSStressTestDataManager after;
        after.setRate(kRate);
        after.setCurrentStressTest(test_);
        after.completedECGsWithDuration(-1.0f, NSStressTestDataManager::kRunning);
        const int type = NSStressTestDataManager::kRunning;
        for (int64_t s = 0; s <= finished; ++s)
            ASSERT_TRUE(readsSecond(after, type, s)) << "round " << round << ", second " << s << " of " << finished;
        const int64_t samples = int64_t(after.durationWithType(type) * kRate);
        // At least, not exactly: the second being written at the kill may have left whole samples
        // too. With finished at 5 there must be 3000 or more.
        EXPECT_GE(samples, (finished + 1) * kRate);
        EXPECT_TRUE(holdsSamples(after.loadECGSamplesWithType(type, 0, uint64_t(samples)), 0, samples));
        const std::vector<int16_t> rates = after.existHeartRatesArrayWithType(type).value();
        ASSERT_GE(int64_t(rates.size()), finished + 1);
        for (std::size_t s = 0; s < rates.size(); ++s)
            EXPECT_EQ(rates[s], hrOf(int64_t(s)));
        // Every second with an index entry is whole, the one being written included.
        const int64_t indexed = bytesOf("running_STIndex.dat").size() / 8;
        for (int64_t s = 0; s < indexed; ++s) {
            STSecond st;
            EXPECT_TRUE(after.loadSTAt(float(s), type, st)) << "second " << s << " of " << indexed;
        }
    }
}

TEST(NSSpeedObject, ConvertsToSixteenBytesAndBack)
{
    const NSSpeedObject treadmill(5.4f, 12.0f, -1.0f, -1.0f);
    const NSSpeedObject::Record bytes = treadmill.convertData();
    const auto back = NSSpeedObject::initWithData(bytes.data(), bytes.size());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(std::tie(back->treanmillSpeed, back->treanmillSlope, back->power, back->rpm),
              std::make_tuple(5.4f, 12.0f, -1.0f, -1.0f));
    // One byte short of the four 4-byte floats gives no object, not a partly filled one.
    EXPECT_FALSE(NSSpeedObject::initWithData(bytes.data(), 15).has_value());
}

TEST(NSSpeedObject, TellsTreadmillFromErgometerMETsBySpeed)
{
    const NSSpeedObject ergometer(-1.0f, -1.0f, 100.0f, 60.0f);
    EXPECT_FLOAT_EQ(ergometer.MET(70.0f), Tolvane::METwithErgometerPower(100.0f, 70.0f));
    EXPECT_FLOAT_EQ(ergometer.MET(0.0f), ergometer.MET(70.0f)) << "no weight counts as 70 kg";
    EXPECT_FLOAT_EQ(ergometer.MET(100.0f), Tolvane::METwithErgometerPower(100.0f, 100.0f));
    // A speed of 0 still counts as a treadmill even with power and rpm set. Only the speed decides
    // here, and the ergometer above is marked by its speed of -1.
    const NSSpeedObject standing(0.0f, -1.0f, 100.0f, 60.0f);
    EXPECT_FLOAT_EQ(standing.MET(70.0f), Tolvane::METwithTreanmillSpeed(0.0f, -1.0f));
}

} // namespace
} // namespace corvana
