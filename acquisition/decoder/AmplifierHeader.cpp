#include "acquisition/decoder/AmplifierHeader.h"

#include <cmath>
#include <cstdio>

#include "acquisition/decoder/AmplifierProtocol.h"
#include "acquisition/decoder/QuillonLog.h"

namespace corvana {
namespace {

namespace amp = amplifier;

int bigEndian16(const uint8_t* p)
{
    return (p[0] << 8) | p[1];
}

// Bytes each record type reads at fixed payload offsets; identity needs its 16-bit number.
size_t fixedPayloadBytes(uint8_t type)
{
    switch (type) {
    case amp::kIdentityRecord: return 2;
    case amp::kRateRecord: return 2;
    case amp::kAdBitsRecord: return 1;
    case amp::kAdRangeRecord: return 2;
    case amp::kGainRecord: return 3;
    case amp::kBatteryRecord: return 1;
    default: return 0;
    }
}

void appendLetterOrNumber(std::string& text, uint8_t byte, bool twoDigits)
{
    if (byte >= 'A' && byte <= 'Z') {
        text += static_cast<char>(byte);
        return;
    }
    char digits[8];
    std::snprintf(digits, sizeof digits, twoDigits ? "%02d" : "%d", byte);
    text += digits;
}

template <typename T>
bool inRange(T value, T low, T high)
{
    return value >= low && value <= high;
}

} // namespace

void AmplifierHeader::scan(const uint8_t* bytes, size_t count, const Reports& reports)
{
    size_t i = 0;
    while (i + 2 < count) {
        if (bytes[i] != amp::kRecordMark) {
            ++i;
            continue;
        }
        const uint8_t type = bytes[i + 1];
        if (type < amp::kIdentityRecord || type > amp::kBatteryRecord || type == amp::kUnusedRecord) {
            i += 2;
            continue;
        }
        i = readRecord(bytes, count, i, reports);
    }
}

size_t AmplifierHeader::readRecord(const uint8_t* bytes, size_t count, size_t at, const Reports& reports)
{
    const uint8_t type = bytes[at + 1];
    const int length = bytes[at + 2];
    const size_t payloadAt = at + amp::kRecordHeadBytes;
    const uint8_t* payload = bytes + payloadAt;
    const bool fits = payloadAt + static_cast<size_t>(length) <= count
                      && payloadAt + fixedPayloadBytes(type) <= count;
    if (fits) {
        switch (type) {
        case amp::kIdentityRecord: takeIdentity(payload, length, reports); break;
        case amp::kRateRecord: takeRate(bigEndian16(payload), reports); break;
        case amp::kAdBitsRecord: takeAdBits(payload[0]); break;
        case amp::kAdRangeRecord: takeAdRange(bigEndian16(payload)); break;
        case amp::kGainRecord: takeGain(bigEndian16(payload), payload[2]); break;
        case amp::kBatteryRecord: takeBattery(payload[0], reports); break;
        default: break;
        }
    }
    // Payload bytes are scanned again: identity goes on at its length byte, the others at
    // their first payload byte.
    return type == amp::kIdentityRecord ? at + 2 : payloadAt;
}

void AmplifierHeader::takeIdentity(const uint8_t* payload, int length, const Reports& reports)
{
    if (length < 2) {
        QuillonLog::write("refused identity record of %d bytes", length);
        return;
    }
    deviceId_ = identityText(payload, length, &deviceVersion_);
    pingBack_sn_ = true;
    if (reports.identity)
        reports.identity(deviceId_);
}

void AmplifierHeader::takeRate(int rate, const Reports& reports)
{
    if (!inRange(rate, kMinSampleRate, kMaxSampleRate)) {
        QuillonLog::write("refused sample rate %d, outside %d..%d", rate, kMinSampleRate, kMaxSampleRate);
        return;
    }
    sampleDoubled_ = rate < amp::kDoublingBelowRate;
    pps_ = sampleDoubled_ ? 2 * rate : rate;
    sample_ = static_cast<int16_t>(pps_);
    pingBack_pps_ = true;
    if (reports.rate)
        reports.rate(pps_);
}

void AmplifierHeader::takeAdBits(int bits)
{
    if (!inRange(bits, kMinAdBits, kMaxAdBits)) {
        QuillonLog::write("refused ad_bits %d, outside %d..%d", bits, kMinAdBits, kMaxAdBits);
        return;
    }
    adbits_ = bits;
    pingBack_adbits_ = true;
    isNewDevice_ = bits == amp::kNewFormatAdBits;
    QuillonLog::write("receive ad_bits %d", bits);
}

void AmplifierHeader::takeAdRange(int range)
{
    if (range < kMinAdRange) {
        QuillonLog::write("refused ad range %d", range);
        return;
    }
    adpeak_ = range;
    pingBack_adrange_ = true;
    QuillonLog::write("receive ad range %d", range);
}

void AmplifierHeader::takeGain(int numerator, int denominator)
{
    const float gain = denominator == 0 ? 0.0f
                                        : static_cast<float>(static_cast<double>(numerator) / denominator);
    if (!inRange(static_cast<double>(gain), kMinGain, kMaxGain)) {
        QuillonLog::write("refused amp %d/%d, below %.0f", numerator, denominator, kMinGain);
        return;
    }
    amp_ = static_cast<int>(gain);
    pingBack_amp_ = true;
    QuillonLog::write("receive amp %f", static_cast<double>(gain));
}

void AmplifierHeader::takeBattery(int battery, const Reports& reports)
{
    batvol_ = battery;
    if (reports.battery)
        reports.battery(battery);
    QuillonLog::write("receive batvol %d", battery);
}

bool AmplifierHeader::complete() const
{
    return pingBack_sn_ && pingBack_pps_ && pingBack_adbits_ && pingBack_adrange_ && pingBack_amp_;
}

bool AmplifierHeader::assign(int rate, bool sampleDoubled, int adBits, int adRange, float gain,
                             int16_t deviceVersion, bool isNewDevice)
{
    const bool sane = inRange(rate, kMinSampleRate, kMaxSampleRate)
                      && inRange(adBits, kMinAdBits, kMaxAdBits) && adRange >= kMinAdRange
                      && std::isfinite(gain) && inRange(static_cast<double>(gain), kMinGain, kMaxGain);
    if (!sane) {
        QuillonLog::write("refused device info: rate %d, ad_bits %d, ad range %d, amp %f", rate, adBits,
                          adRange, static_cast<double>(gain));
        return false;
    }
    pps_ = rate;
    sample_ = static_cast<int16_t>(rate);
    sampleDoubled_ = sampleDoubled;
    adbits_ = adBits;
    adpeak_ = adRange;
    amp_ = static_cast<int>(gain);
    deviceVersion_ = deviceVersion;
    isNewDevice_ = isNewDevice;
    pingBack_sn_ = pingBack_pps_ = pingBack_adbits_ = pingBack_adrange_ = pingBack_amp_ = true;
    return true;
}

double AmplifierHeader::microvoltsPerCount() const
{
    return static_cast<double>((adpeak_ * 1000) / amp_) / static_cast<double>(zero());
}

int AmplifierHeader::zero() const
{
    return 1 << (adbits_ - 1);
}

std::string AmplifierHeader::identityText(const uint8_t* payload, int length, int16_t* deviceVersion)
{
    constexpr int kShortIdentityBytes = 10;
    std::string text;
    const int numberAt = length == kShortIdentityBytes ? 8 : (length >= 7 ? length - 6 : 0);
    for (int i = 0; i < numberAt; ++i)
        appendLetterOrNumber(text, payload[i], true);
    text += std::to_string(bigEndian16(payload + numberAt));
    if (length != kShortIdentityBytes) {
        for (int i = numberAt + 2; i < length; ++i)
            appendLetterOrNumber(text, payload[i], false);
    }
    *deviceVersion = length > kShortIdentityBytes ? payload[length - 3] : 0;
    return text;
}

} // namespace corvana
