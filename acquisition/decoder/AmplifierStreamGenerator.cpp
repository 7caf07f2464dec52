#include "acquisition/decoder/AmplifierStreamGenerator.h"

#include <algorithm>
#include <cmath>

#include "acquisition/decoder/AmplifierProtocol.h"
#include "acquisition/decoder/EcgTypes.h"

namespace corvana {
namespace {

namespace amp = amplifier;

constexpr int kOldFormatAdBits = 16;

void appendBigEndian16(std::vector<uint8_t>& out, int value)
{
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(value & 0xFF));
}

bool isVersion3(AmplifierPackageFormat format)
{
    return format == AmplifierPackageFormat::EightBit || format == AmplifierPackageFormat::Compressed;
}

} // namespace

AmplifierStreamGenerator::AmplifierStreamGenerator(AmplifierStreamSettings settings)
    : settings_(std::move(settings))
{
}

std::vector<uint8_t> AmplifierStreamGenerator::record(uint8_t type, std::span<const uint8_t> payload)
{
    std::vector<uint8_t> out(amp::kRecordHeadBytes + payload.size());
    out[0] = amp::kRecordMark;
    out[1] = type;
    out[2] = static_cast<uint8_t>(payload.size());
    std::copy(payload.begin(), payload.end(), out.begin() + amp::kRecordHeadBytes);
    return out;
}

std::vector<uint8_t> AmplifierStreamGenerator::identityPayload() const
{
    if (!settings_.identity.empty())
        return settings_.identity;
    if (isVersion3(settings_.format))
        return {'Q', 'R', 0, 1, 2, 3, 0x30, 0x39, 1, amp::kCompressingDeviceVersion, 0, 7};
    return {'A', 'B', 1, 2, 3, 4, 5, 6, 0x01, 0x2C};
}

std::vector<uint8_t> AmplifierStreamGenerator::recordFor(uint8_t requestCode) const
{
    std::vector<uint8_t> payload;
    switch (requestCode) {
    case amp::kIdentityRecord: payload = identityPayload(); break;
    case amp::kRateRecord: appendBigEndian16(payload, settings_.sampleRate); break;
    case amp::kAdBitsRecord: payload.push_back(static_cast<uint8_t>(adBits())); break;
    case amp::kAdRangeRecord: appendBigEndian16(payload, settings_.adRange); break;
    case amp::kGainRecord:
        appendBigEndian16(payload, settings_.gainNumerator);
        payload.push_back(static_cast<uint8_t>(settings_.gainDenominator));
        break;
    case amp::kBatteryRecord: payload.push_back(settings_.battery); break;
    default: return {};
    }
    return record(requestCode, payload);
}

std::vector<uint8_t> AmplifierStreamGenerator::header() const
{
    std::vector<uint8_t> out;
    for (uint8_t type : {amp::kIdentityRecord, amp::kRateRecord, amp::kAdBitsRecord, amp::kAdRangeRecord,
                         amp::kGainRecord, amp::kBatteryRecord}) {
        const auto one = recordFor(type);
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}

void AmplifierStreamGenerator::setSource(SetSource source)
{
    source_ = std::move(source);
}

void AmplifierStreamGenerator::setLeadStatus(uint8_t status)
{
    leadStatus_ = status;
}

void AmplifierStreamGenerator::injectFault(StreamFault fault)
{
    switch (fault) {
    case StreamFault::BrokenIndex: brokenIndex_ = true; break;
    case StreamFault::WrongLength: wrongLength_ = true; break;
    case StreamFault::TruncatedSpan: truncatedSpan_ = true; break;
    case StreamFault::Garbage: garbage_ = true; break;
    }
}

std::vector<uint8_t> AmplifierStreamGenerator::packages(int count)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < count; ++i)
        appendPackage(out);
    return out;
}

void AmplifierStreamGenerator::appendPackage(std::vector<uint8_t>& out)
{
    if (garbage_)
        appendGarbage(out);
    if (brokenIndex_)
        ++nextIndex_;
    const uint8_t index = nextIndex_++;
    if (settings_.format == AmplifierPackageFormat::Old) {
        out.insert(out.end(), amp::kOldTag.begin(), amp::kOldTag.end());
        out.push_back(index);
    } else {
        out.insert(out.end(), amp::kNewTag.begin(), amp::kNewTag.end());
        out.push_back(leadStatus_);
        out.push_back(index);
    }
    const size_t payloadAt = out.size();
    appendPayload(out, truncatedSpan_);
    if (wrongLength_)
        out.resize(std::max(payloadAt, out.size() - kWrongLengthShortfall));
    brokenIndex_ = wrongLength_ = truncatedSpan_ = garbage_ = false;
}

void AmplifierStreamGenerator::appendPayload(std::vector<uint8_t>& out, bool truncate)
{
    switch (settings_.format) {
    case AmplifierPackageFormat::Old: appendOldSets(out); break;
    case AmplifierPackageFormat::Packed12: appendPacked12(out); break;
    case AmplifierPackageFormat::EightBit: appendEightBit(out); break;
    case AmplifierPackageFormat::Compressed: appendCompressed(out, truncate); return;
    }
    if (truncate)
        out.pop_back();
}

void AmplifierStreamGenerator::appendOldSets(std::vector<uint8_t>& out)
{
    for (int s = 0; s < amp::kOldSets; ++s) {
        const auto counts = nextSetCounts();
        out.push_back(0);
        out.push_back(leadStatus_);
        for (int c : counts)
            appendBigEndian16(out, c);
    }
}

void AmplifierStreamGenerator::appendPacked12(std::vector<uint8_t>& out)
{
    for (int s = 0; s < amp::kNewSets; ++s) {
        const auto counts = nextSetCounts();
        for (int g = 0; g < kAmplifierChannels / 2; ++g) {
            const int even = counts[2 * g];
            const int odd = counts[2 * g + 1];
            out.push_back(static_cast<uint8_t>(even & 0xFF));
            out.push_back(static_cast<uint8_t>(odd & 0xFF));
            out.push_back(static_cast<uint8_t>(((even >> 8) << 4) | (odd >> 8)));
        }
    }
}

void AmplifierStreamGenerator::appendEightBit(std::vector<uint8_t>& out)
{
    out.push_back(0); // method 0
    for (int s = 0; s < amp::kNewSets; ++s)
        for (int c : nextSetCounts())
            out.push_back(static_cast<uint8_t>(c >> 4));
}

void AmplifierStreamGenerator::appendCompressed(std::vector<uint8_t>& out, bool truncate)
{
    // Each channel starts with an absolute code; small steps become one-byte deltas. The first
    // code is the method byte (always 240 or more, so never method 0).
    std::array<int, kAmplifierChannels> previous{};
    for (int s = 0; s < amp::kNewSets; ++s) {
        const auto counts = nextSetCounts();
        for (int ch = 0; ch < kAmplifierChannels; ++ch) {
            const int step = counts[ch] - previous[ch];
            const bool last = s == amp::kNewSets - 1 && ch == kAmplifierChannels - 1;
            const bool absolute = s == 0 || step < -amp::kDeltaBias || step >= amp::kDeltaBias
                                  || (truncate && last);
            if (absolute) {
                out.push_back(static_cast<uint8_t>(amp::kAbsoluteCode | (counts[ch] >> 8)));
                out.push_back(static_cast<uint8_t>(counts[ch] & 0xFF));
            } else {
                out.push_back(static_cast<uint8_t>(step + amp::kDeltaBias));
            }
            previous[ch] = counts[ch];
        }
    }
    if (truncate)
        out.pop_back(); // the span now ends with the first byte of a two-byte code
}

void AmplifierStreamGenerator::appendGarbage(std::vector<uint8_t>& out)
{
    for (int i = 0; i < kGarbageBytes; ++i) {
        noise_ = noise_ * 1664525u + 1013904223u;
        const auto byte = static_cast<uint8_t>(noise_ >> 24);
        out.push_back(byte == 'Z' ? 0 : byte); // never the first byte of a tag
    }
}

std::array<int, 8> AmplifierStreamGenerator::nextSetCounts()
{
    std::array<int, 8> values{};
    if (source_)
        source_(setsMade_, values);
    ++setsMade_;
    // countsFor() with the scale worked out once per set: hours of stream are made in tests.
    const double perCount = microvoltsPerCount();
    const long zeroCount = zero();
    const long top = (1L << adBits()) - 1;
    for (int& v : values)
        v = static_cast<int>(std::clamp(zeroCount + std::lround(v / perCount), 0L, top));
    return values;
}

std::array<int, 8> AmplifierStreamGenerator::channelsFromLeads(int leadI, int leadII, const std::array<int, 6>& chest)
{
    // I = a - b, II = -b, Vi = ci - (a + b) / 3.
    const int b = -leadII;
    const int a = leadI + b;
    const int terminal = (a + b) / 3;
    return {a, chest[0] + terminal, chest[1] + terminal, chest[2] + terminal,
            chest[3] + terminal, chest[4] + terminal, chest[5] + terminal, b};
}

int AmplifierStreamGenerator::setsPerPackage() const
{
    return settings_.format == AmplifierPackageFormat::Old ? amp::kOldSets : amp::kNewSets;
}

int AmplifierStreamGenerator::adBits() const
{
    return settings_.format == AmplifierPackageFormat::Old ? kOldFormatAdBits : amp::kNewFormatAdBits;
}

int AmplifierStreamGenerator::zero() const
{
    return 1 << (adBits() - 1);
}

double AmplifierStreamGenerator::microvoltsPerCount() const
{
    const int gain = static_cast<int>(static_cast<double>(settings_.gainNumerator) / settings_.gainDenominator);
    return static_cast<double>((settings_.adRange * 1000) / gain) / zero();
}

int AmplifierStreamGenerator::countsFor(int microvolts) const
{
    const long counts = zero() + std::lround(microvolts / microvoltsPerCount());
    return static_cast<int>(std::clamp(counts, 0L, (1L << adBits()) - 1));
}

} // namespace corvana
