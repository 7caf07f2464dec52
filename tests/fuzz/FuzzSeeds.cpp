// fuzz_seeds: writes the seed corpus of the fuzz targets, small valid inputs of each.
//
//   build/bin/fuzz_seeds tests/fuzz/corpus
//
// Each target's folder gets its generated seeds (files of the same name are replaced);
// crash inputs kept there as regression seeds are left alone.

#include "acquisition/decoder/AmplifierStreamGenerator.h"
#include "devices/BinaryDecimalHex.h"
#include "ecgtools/util/EcgGzip.h"
#include "ecgtools/util/EcgRecord.h"
#include "platform/plist/PropertyList.h"
#include "tests/fuzz/DecoderFuzzInput.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/SerialDriverFuzzInput.h"
#include "tests/support/SyntheticEcg.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QVariantMap>

#include <plist/plist.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numbers>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvana::fuzz {
namespace {

using Bytes = std::vector<uint8_t>;

class SeedFolder
{
public:
    SeedFolder(const QString& root, const QString& target)
        : dir_(QDir(root).filePath(target))
    {
        if (!QDir().mkpath(dir_.path()))
            throw std::runtime_error("cannot make " + dir_.path().toStdString());
    }

    void write(const QString& name, std::span<const uint8_t> bytes) const
    {
        QFile file(dir_.filePath(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size()))
            throw std::runtime_error("cannot write " + file.fileName().toStdString());
    }
    void write(const QString& name, const QByteArray& bytes) const
    {
        write(name, std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
    }

private:
    QDir dir_;
};

// The shared synthetic beat every 0.8 s, R at 0.4 s, scaled per lead (lead 0 full size).
double beatUv(double seconds, size_t lead)
{
    constexpr double kRrSeconds = 0.8;
    const double ms = (std::fmod(seconds, kRrSeconds) - kRrSeconds / 2) * 1000.0;
    return test::syntheticBeatUv(ms) * (1.0 - 0.1 * double(lead));
}

struct DecoderSeed
{
    const char* name;
    AmplifierPackageFormat format;
    int sampleRate;
    size_t notificationBytes;
    int packages;
    std::vector<StreamFault> faults; // one package each, after the clean ones
    DecoderSetup setup;
};

void writeDecoderSeeds(const QString& root)
{
    using F = AmplifierPackageFormat;
    // Past the start-up blanking (a third of a second), where refusals are reported.
    constexpr int kPastWarmUp = 6;
    // Heart rate needs a few beats.
    constexpr int kThreeSecondsAt250Hz = 19;
    const DecoderSetup typical{.highPass = 1, .lowPass = 1, .notch = 1, .smoothType = 1, .rebuildBeforeChunk = 5};
    const std::vector<DecoderSeed> seeds = {
        {"old-500hz", F::Old, 500, 100, kPastWarmUp, {}, {}},
        {"packed12-500hz", F::Packed12, 500, 100, kPastWarmUp, {}, {}},
        {"packed12-250hz-beats", F::Packed12, 250, 200, kThreeSecondsAt250Hz, {}, typical},
        {"eightbit-v3", F::EightBit, 500, 100, kPastWarmUp, {}, {}},
        {"compressed-v3", F::Compressed, 500, 100, kPastWarmUp, {}, typical},
        {"packed12-faults", F::Packed12, 500, 100, kPastWarmUp,
         {StreamFault::Garbage, StreamFault::BrokenIndex, StreamFault::WrongLength}, {}},
        {"old-faults", F::Old, 500, 60, kPastWarmUp, {StreamFault::Garbage, StreamFault::WrongLength}, {}},
        {"compressed-truncated-span", F::Compressed, 500, 100, kPastWarmUp, {StreamFault::TruncatedSpan}, {}},
        {"packed12-one-notification", F::Packed12, 500, 4096, 3, {}, {}},
        {"packed12-bytewise", F::Packed12, 500, 1, 3, {}, {}},
    };
    const SeedFolder folder(root, QStringLiteral("fuzz_amplifier_decoder"));
    for (const auto& seed : seeds) {
        AmplifierStreamSettings settings;
        settings.format = seed.format;
        settings.sampleRate = seed.sampleRate;
        AmplifierStreamGenerator generator(settings);
        generator.setSource([&](int64_t set, std::array<int, 8>& microvolts) {
            for (size_t ch = 0; ch < microvolts.size(); ++ch)
                microvolts[ch] = int(beatUv(double(set) / seed.sampleRate, ch));
        });
        Bytes stream;
        for (int i = 0; i < seed.packages; ++i)
            generator.appendPackage(stream);
        for (StreamFault fault : seed.faults) {
            generator.injectFault(fault);
            generator.appendPackage(stream);
        }
        generator.appendPackage(stream); // the decoder holds the last package back

        FuzzInputWriter input;
        input.byte(seed.setup.filtersByte());
        input.byte(seed.setup.switchesByte());
        input.chunk(generator.header()); // header records arrive as their own notification
        for (size_t at = 0; at < stream.size(); at += seed.notificationBytes)
            input.chunk(std::span(stream).subspan(at, std::min(seed.notificationBytes, stream.size() - at)));
        folder.write(QString::fromLatin1(seed.name), input.bytes());
    }
}

// Stored leads of the synthetic beat at 500 Hz.
EcgBatch beatBatch(size_t samples)
{
    constexpr double kRateHz = 500.0;
    EcgBatch batch;
    for (size_t i = 0; i < samples; ++i) {
        EcgRecord::StoredValues values{};
        for (size_t lead = 0; lead < values.size(); ++lead)
            values[lead] = int16_t(beatUv(double(i) / kRateHz, lead));
        EcgRecord::appendStored(values, batch);
    }
    return batch;
}

QByteArray records(const EcgBatch& batch)
{
    const size_t n = batch[kLeadI].size();
    QByteArray out(qsizetype(n * EcgRecord::kBytes), Qt::Uninitialized);
    for (size_t i = 0; i < n; ++i)
        EcgRecord::packSample(batch, i, reinterpret_cast<int16_t*>(out.data()) + i * EcgRecord::kStoredLeads);
    return out;
}

QByteArray zlibStream(const QByteArray& raw)
{
    uLongf length = compressBound(uLong(raw.size()));
    QByteArray out(qsizetype(length), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(raw.constData()),
                  uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("zlib compress2 failed");
    out.resize(qsizetype(length));
    return out;
}

void writeEcgSeeds(const QString& root)
{
    const SeedFolder folder(root, QStringLiteral("fuzz_ecg_storage"));
    const EcgBatch batch = beatBatch(500);
    const auto gzip = EcgGzip::compress(batch);
    if (!gzip)
        throw std::runtime_error("EcgGzip::compress failed");
    folder.write(QStringLiteral("gzip-500-samples"), *gzip);
    folder.write(QStringLiteral("zlib-500-samples"), zlibStream(records(batch)));
    folder.write(QStringLiteral("records-8-samples"), records(beatBatch(8)));
}

QVariantMap settingsLike()
{
    QVariantMap nested{{QStringLiteral("Enabled"), true}, {QStringLiteral("Größe"), 2.5}};
    return {{QStringLiteral("Name"), QStringLiteral("Bruce protocol — Stufe 1")},
            {QStringLiteral("Count"), qint64(-42)},
            {QStringLiteral("Big"), qint64(1) << 40},
            {QStringLiteral("Ratio"), 0.125},
            {QStringLiteral("Saved"), QDateTime(QDate(2024, 3, 1), QTime(12, 30, 5), Qt::UTC)},
            {QStringLiteral("Blob"), QByteArray("\x00\x01\xfe\xff", 4)},
            {QStringLiteral("Stages"), QVariantList{1, QStringLiteral("two"), false, nested}},
            {QStringLiteral("Nested"), nested}};
}

QByteArray binaryFromXml(const QByteArray& xml)
{
    plist_t root = nullptr;
    plist_from_xml(xml.constData(), uint32_t(xml.size()), &root);
    char* bin = nullptr;
    uint32_t length = 0;
    if (root)
        plist_to_bin(root, &bin, &length);
    plist_free(root);
    if (!bin)
        throw std::runtime_error("libplist could not write a binary plist");
    QByteArray out(bin, qsizetype(length));
    plist_to_bin_free(bin);
    return out;
}

void writePlistSeeds(const QString& root)
{
    const SeedFolder folder(root, QStringLiteral("fuzz_property_list"));
    const QByteArray xml = PropertyList::toXml(settingsLike());
    if (xml.isEmpty())
        throw std::runtime_error("PropertyList::toXml failed");
    folder.write(QStringLiteral("settings.xml"), xml);
    folder.write(QStringLiteral("settings.bplist"), binaryFromXml(xml));
    const QByteArray list = PropertyList::toXml(QVariantList{QStringLiteral("a"), 1, 2.0, true});
    folder.write(QStringLiteral("array.xml"), list);
    folder.write(QStringLiteral("array.bplist"), binaryFromXml(list));
}

Bytes hexBytes(const char* spacedHex)
{
    const QByteArray b = QByteArray::fromHex(QByteArray(spacedHex).replace(' ', ""));
    return Bytes(b.begin(), b.end());
}

Bytes text(const char* t)
{
    return Bytes(t, t + std::strlen(t));
}

// Lode treadmill frame: the bytes, then their CRC-16/ARC low byte first.
Bytes withLodeCrc(const char* spacedHex)
{
    Bytes b = hexBytes(spacedHex);
    uint16_t crc = 0;
    for (uint8_t byte : b)
        crc = BinaryDecimalHex::crc16Step(crc, byte);
    b.push_back(uint8_t(crc & 0xFF));
    b.push_back(uint8_t(crc >> 8));
    return b;
}

// One conversation with a driver: operations and the replies the device sends.
class Conversation
{
public:
    explicit Conversation(uint8_t driverIndex) { input_.byte(driverIndex); }

    Conversation& then(DriverStep step)
    {
        input_.byte(uint8_t(step));
        return *this;
    }
    Conversation& setLoad(uint8_t first, uint8_t second)
    {
        then(DriverStep::SetLoad);
        input_.byte(first);
        input_.byte(second);
        return *this;
    }
    Conversation& reply(const Bytes& bytes)
    {
        then(DriverStep::Receive);
        input_.chunk(bytes);
        return *this;
    }
    const FuzzInputWriter& input() const { return input_; }

private:
    FuzzInputWriter input_;
};

struct DriverSeed
{
    const char* driver;
    std::function<void(Conversation&)> talk;
};

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Lode OEM load answer: header, code 0A, speed and grade, padding, checksum 00 00.
Bytes oemLoadAnswer(uint8_t speed, uint8_t grade)
{
    return join({hexBytes("AC 01 0A 00 00 00 00 00 00"), {speed, 0}, {grade}, hexBytes("01 00 00")});
}

// MEDXING frame: 25 95 at bytes 4-5 and the SpO2 at byte 8.
Bytes medxingFrame(uint8_t spo2)
{
    return join({hexBytes("AA 55 0F 08 25 95 00 00"), {spo2, 0}});
}

void writeDriverSeeds(const QString& root)
{
    using S = DriverStep;
    const Bytes bpReply = text("0123A\n\r00120\n\r00080\n\r00000\n\r");
    const Bytes trackMasterLoad = hexBytes("D1 30 31 32 35 D2 30 30 32 35");
    const std::vector<DriverSeed> talks = {
        {"TM-400V2", [](Conversation& c) { c.setLoad(60, 40).reply(hexBytes("23 E3 10 00 10 00 FD 55")); }},
        {"LodeOEMTreadmill",
         [](Conversation& c) {
             c.then(S::DeviceState).reply(oemLoadAnswer(0, 0)).then(S::RequestLoad).reply(oemLoadAnswer(0x32, 0x0C));
             c.reply(hexBytes("AC 01 EF 00 00 00"));
         }},
        {"LodeTreadmill",
         [](Conversation& c) {
             c.then(S::RequestLoad).reply(withLodeCrc("02 08 80 02 00 32")).reply(withLodeCrc("02 0A 80 02 00 1E"));
             c.then(S::StartBP).reply(withLodeCrc("02 41 01 00"));
         }},
        {"TrackMaster",
         [&](Conversation& c) {
             c.then(S::DeviceState).reply(trackMasterLoad).then(S::RequestLoad).reply(trackMasterLoad);
             c.reply(hexBytes("B1 BE BF")).then(S::Stop).reply(hexBytes("D1 30 30 30 30 D2 30 30 30 30"));
         }},
        {"ErgosanaK4.8P10",
         [](Conversation& c) {
             c.then(S::Start).reply(text("B080\rn050\r")).then(S::StartBP).reply(text("O130\r")).reply(text("U085\r"));
         }},
        {"MEDXINGPort", [](Conversation& c) { c.reply(medxingFrame(0x61)).reply(medxingFrame(0x62)); }},
        {"BPDevice",
         [&](Conversation& c) {
             c.then(S::StartBP).reply(text("INITR\n\r00000\n\r00000\n\r00000\n\r")).then(S::StartBP).reply(bpReply);
             c.then(S::RequestSpO2).reply(text("0097%\n\r")).then(S::RequestBP).reply(bpReply);
         }},
    };
    // Drivers that ignore what they hear still get a conversation: any of them may learn to listen.
    const auto plain = [](Conversation& c) {
        c.setLoad(100, 20).then(S::Start).reply(text("B080\r")).then(S::RequestLoad).then(S::Stop);
    };

    const SeedFolder folder(root, QStringLiteral("fuzz_serial_drivers"));
    const auto drivers = makeSerialDrivers();
    for (const auto& talk : talks) {
        const bool known = std::any_of(drivers.begin(), drivers.end(),
                                       [&](const NamedDriver& d) { return d.name == QLatin1String(talk.driver); });
        if (!known)
            throw std::runtime_error(std::string("no driver named ") + talk.driver);
    }
    for (size_t i = 0; i < drivers.size(); ++i) {
        Conversation c{uint8_t(i)};
        const auto talk = std::find_if(talks.begin(), talks.end(),
                                       [&](const DriverSeed& t) { return drivers[i].name == QLatin1String(t.driver); });
        (talk != talks.end() ? talk->talk : std::function<void(Conversation&)>(plain))(c);
        folder.write(drivers[i].name, c.input().bytes());
    }
}

} // namespace
} // namespace corvana::fuzz

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER  (tests/fuzz/corpus)\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    try {
        corvana::fuzz::writeDecoderSeeds(root);
        corvana::fuzz::writeEcgSeeds(root);
        corvana::fuzz::writePlistSeeds(root);
        corvana::fuzz::writeDriverSeeds(root);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
