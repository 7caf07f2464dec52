#pragma once

#include <array>
#include <cstdint>

// Byte layout of the amplifier stream, shared by the decoder and the stream generator.
// All multi-byte values are big-endian and unsigned.
namespace corvana::amplifier {

// Header record: '>' type length payload[length].
constexpr uint8_t kRecordMark = '>';
constexpr uint8_t kIdentityRecord = 0x40;
constexpr uint8_t kRateRecord = 'A';
constexpr uint8_t kAdBitsRecord = 'B';
constexpr uint8_t kUnusedRecord = 'C';
constexpr uint8_t kAdRangeRecord = 'D';
constexpr uint8_t kGainRecord = 'E';
constexpr uint8_t kBatteryRecord = 'F';
constexpr int kRecordHeadBytes = 3;

// Rates below this one are doubled by the decoder (every sample set becomes two frames).
constexpr int kDoublingBelowRate = 500;
// The AD-bits value that selects the new package format.
constexpr int kNewFormatAdBits = 12;

// Old package: "ZKDORIM", index byte, 10 sets of 18 bytes (unused, lead status, 8 x 16-bit).
constexpr std::array<uint8_t, 7> kOldTag{'Z', 'K', 'D', 'O', 'R', 'I', 'M'};
constexpr int kOldHeaderBytes = 8;
constexpr int kOldSets = 10;
constexpr int kOldSetBytes = 18;
constexpr int kOldSetStatusOffset = 1;
constexpr int kOldSetChannelOffset = 2;
constexpr int kOldPayloadBytes = kOldSets * kOldSetBytes;

// New package: "ZKJW", lead status, index, [method byte on device version 3], payload.
constexpr std::array<uint8_t, 4> kNewTag{'Z', 'K', 'J', 'W'};
constexpr int kNewHeaderBytes = 6;
constexpr int kNewStatusOffset = 4;
constexpr int kNewIndexOffset = 5;
constexpr int kNewMethodOffset = 6;
constexpr int kNewSets = 40;
constexpr int kNewSetBytes = 12; // four groups of 3 bytes, two 12-bit channels each
constexpr int kNewPayloadBytes = kNewSets * kNewSetBytes;

// Device version 3: method 0 is one byte per sample, any other method a delta code stream
// that begins with the method byte itself.
constexpr int kCompressingDeviceVersion = 3;
constexpr int kV3Samples = kNewSets * 8;
constexpr int kV3EightBitSpan = 1 + kV3Samples;
constexpr int kV3MaxCompressedSpan = 2 * kV3Samples; // every sample a two-byte code
constexpr uint8_t kAbsoluteCode = 240;               // codes from here on take two bytes
constexpr int kDeltaBias = 120;

// Bytes the queue must hold before a package pick-up is tried.
constexpr int kOldPickupBytes = 188;
constexpr int kNewPickupBytes = 486;

} // namespace corvana::amplifier
