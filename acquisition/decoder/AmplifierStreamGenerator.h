#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace corvana {

// How the generated packages carry their samples.
enum class AmplifierPackageFormat
{
    Old,        // "ZKDORIM", 10 sets of 16-bit channels (AD bits 16)
    Packed12,   // "ZKJW", 40 sets of packed 12-bit channels (AD bits 12)
    EightBit,   // "ZKJW" on device version 3, method 0: one byte per sample
    Compressed, // "ZKJW" on device version 3: delta code stream
};

// Faults the generator can put into the next package it makes.
enum class StreamFault
{
    BrokenIndex,   // the package's index skips one
    WrongLength,   // the payload loses its last kWrongLengthShortfall bytes
    TruncatedSpan, // compressed: the span ends inside a two-byte code; others: one byte short
    Garbage,       // kGarbageBytes of noise (never a tag) before the package
};

struct AmplifierStreamSettings
{
    AmplifierPackageFormat format = AmplifierPackageFormat::Packed12;
    int sampleRate = 500; // the amplifier's rate; below 500 the decoder doubles it
    int adRange = 2400;
    int gainNumerator = 240; // gain = numerator / denominator
    int gainDenominator = 1;
    uint8_t battery = 200;
    // Identity record payload. Empty: 41 42 01 02 03 04 05 06 01 2C ("AB010203040506300",
    // device version 0), or for the version-3 formats a 12-byte identity of device version 3.
    std::vector<uint8_t> identity;
};

// Produces the byte stream of a simulated amplifier: the header records the amplifier answers
// its initialisation requests with, then data packages of a signal given per channel, with
// faults on request. Used by the simulated Bluetooth amplifier and by tests and benchmarks.
//
// What a receiver must know:
// - Each header record must reach the decoder whole inside one chunk, and data bytes that
//   share a chunk with header records are not decoded: send the header as its own chunk(s).
// - The decoder decodes a package once the header of the package after it has arrived, so
//   the last package made is held back until the next one is sent.
// - The decoder takes every whole package of each push, so the stream may be cut anywhere;
//   real amplifiers send at most 244 bytes per notification.
// - Values are micro-volts per amplifier channel: a (0), c1..c6 (1..6), b (7), each the
//   potential against the left leg; channelsFromLeads() turns leads into channels.
// Not thread-safe; one generator per stream.
class AmplifierStreamGenerator
{
public:
    static constexpr int kWrongLengthShortfall = 20;
    static constexpr int kGarbageBytes = 37;

    // Fills the eight channel values (µV) of sample set `set` (counted from 0 at the amplifier rate).
    using SetSource = std::function<void(int64_t set, std::array<int, 8>& microvolts)>;

    explicit AmplifierStreamGenerator(AmplifierStreamSettings settings = {});

    // All header records (identity, rate, AD bits, AD range, gain, battery) in one chunk.
    std::vector<uint8_t> header() const;
    // The record answering a request code (0x40 identity, 0x41 rate, 0x42 AD bits, 0x44 AD range,
    // 0x45 gain, 0x46 battery); empty for any other code.
    std::vector<uint8_t> recordFor(uint8_t requestCode) const;
    // One header record of any type and payload (for hand-made headers).
    static std::vector<uint8_t> record(uint8_t type, std::span<const uint8_t> payload);

    // The signal; without one every channel is 0 µV.
    void setSource(SetSource source);
    // Lead-status byte of the packages from now on (bit 7 cr, bit 6 cl, bits 5..0 c1..c6; 1 = off).
    void setLeadStatus(uint8_t status);
    // Puts a fault into the next package made.
    void injectFault(StreamFault fault);

    // Appends the next package (with any injected faults) to `out`.
    void appendPackage(std::vector<uint8_t>& out);
    // The next `count` packages.
    std::vector<uint8_t> packages(int count);

    // Leads I, II and V1..V6 (µV) as amplifier channels, the inverse of the Wilson step.
    static std::array<int, 8> channelsFromLeads(int leadI, int leadII, const std::array<int, 6>& chest);

    int setsPerPackage() const;
    int adBits() const;
    int zero() const;
    double microvoltsPerCount() const;
    // The converter count a value is sent as (clamped to the converter's range).
    int countsFor(int microvolts) const;
    int64_t setsMade() const { return setsMade_; }
    const AmplifierStreamSettings& settings() const { return settings_; }

private:
    std::vector<uint8_t> identityPayload() const;
    void appendPayload(std::vector<uint8_t>& out, bool truncate);
    void appendOldSets(std::vector<uint8_t>& out);
    void appendPacked12(std::vector<uint8_t>& out);
    void appendEightBit(std::vector<uint8_t>& out);
    void appendCompressed(std::vector<uint8_t>& out, bool truncate);
    void appendGarbage(std::vector<uint8_t>& out);
    // Counts of the next set from the source.
    std::array<int, 8> nextSetCounts();

    AmplifierStreamSettings settings_;
    SetSource source_;
    uint8_t leadStatus_ = 0;
    uint8_t nextIndex_ = 0;
    int64_t setsMade_ = 0;
    uint32_t noise_ = 12345;
    bool brokenIndex_ = false;
    bool wrongLength_ = false;
    bool truncatedSpan_ = false;
    bool garbage_ = false;
};

} // namespace corvana
