#include "acquisition/decoder/PackageDecoder.h"

#include <algorithm>
#include <cstdio>

#include "acquisition/decoder/AmplifierProtocol.h"
#include "acquisition/decoder/QuillonLog.h"

namespace corvana {
namespace {

namespace amp = amplifier;

DecoderError makeError(const char* domain, int code, const char* format, int first, int second = 0)
{
    char text[128];
    std::snprintf(text, sizeof text, format, first, second);
    return DecoderError{domain, code, text};
}

int16_t centred(int raw, int zero)
{
    return static_cast<int16_t>(raw - zero);
}

} // namespace

PackageDecoder::PackageDecoder()
    : queue_(0)
{
    queue_.setLimit(kQueuedPackages * longestPackageBytes()); // the old format until configured
}

void PackageDecoder::configure(bool newFormat, int16_t deviceVersion, int zero)
{
    newFormat_ = newFormat;
    deviceVersion_ = deviceVersion;
    zero_ = zero;
    queue_.setLimit(kQueuedPackages * longestPackageBytes());
}

size_t PackageDecoder::longestPackageBytes() const
{
    if (!newFormat_)
        return amp::kOldHeaderBytes + amp::kOldPayloadBytes;
    if (deviceVersion_ == amp::kCompressingDeviceVersion)
        return amp::kNewHeaderBytes + amp::kV3MaxCompressedSpan;
    return amp::kNewHeaderBytes + amp::kNewPayloadBytes;
}

void PackageDecoder::push(const uint8_t* bytes, size_t count, Listener& listener, const PackageSink& onPackage)
{
    // A decode leaves less than two packages queued, so every slice but the last is at least one.
    while (count > 0 && !released_) {
        if (queue_.room() == 0)
            decodeQueued(listener, onPackage); // filled by append() alone
        const size_t room = queue_.room();
        const size_t slice = room > 0 ? std::min(count, room) : count;
        append(bytes, slice);
        bytes += slice;
        count -= slice;
        decodeQueued(listener, onPackage);
    }
}

void PackageDecoder::decodeQueued(Listener& listener, const PackageSink& onPackage)
{
    // Stops when a pick-up neither decodes nor drops anything: the queue waits for more bytes.
    while (!released_ && pickupDue()) {
        const size_t before = queue_.size();
        const auto frames = decodeOne(listener);
        if (!frames.empty())
            onPackage(frames);
        else if (queue_.size() == before)
            break;
    }
}

void PackageDecoder::append(const uint8_t* bytes, size_t count)
{
    if (released_)
        return;
    const size_t dropped = queue_.append(bytes, count);
    if (dropped > 0) {
        QuillonLog::write("broken: decoder queue over %zu bytes, %zu oldest bytes dropped", queue_.limit(), dropped);
        resyncDue_ = true;
    }
}

bool PackageDecoder::pickupDue() const
{
    const size_t needed = newFormat_ ? amp::kNewPickupBytes : amp::kOldPickupBytes;
    return queue_.size() >= needed;
}

std::span<const EcgFrame> PackageDecoder::decodeOne(Listener& listener)
{
    if (resyncDue_) {
        // The queue may now begin inside a package, or at a header whose index does not follow
        // the last one read: the first header found becomes the new start.
        resyncDue_ = false;
        resynchronise(listener);
    }
    if (!newFormat_)
        return decodeOld(listener);
    return deviceVersion_ == amp::kCompressingDeviceVersion ? decodeVersion3(listener) : decodeNew(listener);
}

void PackageDecoder::release()
{
    released_ = true;
    queue_.clear();
}

std::span<const EcgFrame> PackageDecoder::decodeOld(Listener& listener)
{
    if (queue_.size() < amp::kOldHeaderBytes)
        return {};
    if (!queue_.startsWith(amp::kOldTag)) {
        resynchronise(listener);
        return {};
    }
    if (queue_.size() < 2 * amp::kOldHeaderBytes + amp::kOldPayloadBytes)
        return {};
    // The package's own index byte is not read: its index came with the previous package.
    queue_.removeFront(amp::kOldHeaderBytes);
    const long length = findNextOldTag();
    if (length >= 0)
        nextTagIndex_ = queue_[length + amp::kOldTag.size()];
    if (!indexFollows(true)) {
        refuseIndex(listener, IndexReport::LogOnly);
        return {};
    }
    tagIndex_ = nextTagIndex_;
    if (length != amp::kOldPayloadBytes) {
        if (tagIndex_ != -1 && listener.warmedUp())
            QuillonLog::write("broken: length is not 180k, actual %ld", length);
        return {};
    }
    unpackOld(listener);
    queue_.removeFront(amp::kOldPayloadBytes);
    return {sets_.data(), amp::kOldSets};
}

std::span<const EcgFrame> PackageDecoder::decodeNew(Listener& listener)
{
    if (!queue_.startsWith(amp::kNewTag)) {
        resynchronise(listener);
        return {};
    }
    if (queue_.size() < 2 * amp::kNewHeaderBytes + amp::kNewPayloadBytes)
        return {};
    queue_.removeFront(amp::kNewHeaderBytes);
    const long length = findNextNewTag(0);
    if (length < 0) {
        logMissingHeader();
        return {};
    }
    takeNewHeaderAt(length, listener);
    if (!indexFollows(false)) {
        refuseIndex(listener, IndexReport::ErrorAndLog);
        return {};
    }
    tagIndex_ = nextTagIndex_;
    if (length != amp::kNewPayloadBytes) {
        if (tagIndex_ != -1 && listener.warmedUp()) {
            QuillonLog::write("broken: length is %ld bytes", length);
            listener.packageError(makeError(kPackageLengthMismatchDomain, kPackageLengthMismatchCode,
                                            "Data package length found %d", static_cast<int>(length)));
        }
        return {};
    }
    unpackPacked12();
    queue_.removeFront(amp::kNewPayloadBytes);
    return {sets_.data(), amp::kNewSets};
}

std::span<const EcgFrame> PackageDecoder::decodeVersion3(Listener& listener)
{
    if (!queue_.startsWith(amp::kNewTag)) {
        resynchronise(listener);
        return {};
    }
    if (queue_.size() < amp::kNewHeaderBytes + amp::kV3EightBitSpan)
        return {};
    const long nextAt = findNextNewTag(amp::kNewHeaderBytes);
    if (nextAt < 0) {
        // A compressed package may be longer than what has arrived: keep its header and wait,
        // but no longer than the longest package could take.
        constexpr size_t kLongestWait = amp::kNewHeaderBytes + amp::kV3MaxCompressedSpan + amp::kNewHeaderBytes + 1;
        if (queue_.size() < kLongestWait)
            return {};
        queue_.removeFront(amp::kNewHeaderBytes);
        logMissingHeader();
        return {};
    }
    compressMethod_ = queue_[amp::kNewMethodOffset];
    queue_.removeFront(amp::kNewHeaderBytes);
    const long span = nextAt - amp::kNewHeaderBytes;
    takeNewHeaderAt(span, listener);
    if (!indexFollows(false)) {
        refuseIndex(listener, IndexReport::ErrorOnly);
        return {};
    }
    tagIndex_ = nextTagIndex_;
    if (compressMethod_ > 0) {
        unpackDeltaCodes(static_cast<size_t>(span));
        queue_.removeFront(static_cast<size_t>(span));
        return {sets_.data(), amp::kNewSets};
    }
    if (span == amp::kV3EightBitSpan) {
        unpackEightBit();
        queue_.removeFront(amp::kV3EightBitSpan);
        return {sets_.data(), amp::kNewSets};
    }
    if (tagIndex_ != -1 && listener.warmedUp())
        listener.packageError(makeError(kPackageLengthMismatchDomain, kPackageLengthMismatchCode,
                                        "Data package length found %d, expected 320", static_cast<int>(span)));
    return {};
}

void PackageDecoder::logMissingHeader() const
{
    QuillonLog::write("broken: no package header within %zu bytes", queue_.size());
}

void PackageDecoder::resynchronise(Listener& listener)
{
    dataLost_ = 1;
    long at = -1;
    size_t headerBytes = 0;
    if (newFormat_) {
        at = findNextNewTag(0);
        if (at >= 0)
            takeNewHeaderAt(at, listener);
        headerBytes = newHeaderBytes();
    } else {
        at = findNextOldTag();
        if (at >= 0)
            nextTagIndex_ = queue_[at + amp::kOldTag.size()];
        headerBytes = amp::kOldHeaderBytes;
    }
    tagIndex_ = nextTagIndex_;
    dropBytesBeforeTag(at, headerBytes);
}

void PackageDecoder::dropBytesBeforeTag(long tagAt, size_t tagHeaderBytes)
{
    if (tagAt > 0) {
        queue_.removeFront(static_cast<size_t>(tagAt));
    } else if (tagAt < 0 && queue_.size() > tagHeaderBytes) {
        // No tag anywhere: only a tag whose header has not fully arrived can still begin in
        // the last bytes, so the rest is dropped instead of growing the queue without bound.
        // The first byte kept was searched and begins no tag, so the next pick-up still
        // resynchronises and reads that tag's index.
        queue_.removeFront(queue_.size() - tagHeaderBytes);
    }
}

long PackageDecoder::findNextOldTag() const
{
    return queue_.find(amp::kOldTag, 0, static_cast<long>(queue_.size()) - amp::kOldHeaderBytes);
}

size_t PackageDecoder::newHeaderBytes() const
{
    const bool withMethod = deviceVersion_ == amp::kCompressingDeviceVersion;
    return amp::kNewHeaderBytes + (withMethod ? 1 : 0);
}

long PackageDecoder::findNextNewTag(size_t from) const
{
    return queue_.find(amp::kNewTag, from, static_cast<long>(queue_.size()) - static_cast<long>(newHeaderBytes()));
}

void PackageDecoder::takeNewHeaderAt(long at, Listener& listener)
{
    const auto pos = static_cast<size_t>(at);
    nextTagIndex_ = queue_[pos + amp::kNewIndexOffset];
    listener.leadStatusByte(queue_[pos + amp::kNewStatusOffset]);
}

bool PackageDecoder::indexFollows(bool acceptRepeated68) const
{
    // Index 68 repeated is what old amplifiers send in place of 69.
    constexpr int kRepeatedOldIndex = 68;
    if (tagIndex_ == -1)
        return true;
    const int step = nextTagIndex_ - tagIndex_;
    return step == 1 || step == -255 || (acceptRepeated68 && step == 0 && tagIndex_ == kRepeatedOldIndex);
}

void PackageDecoder::refuseIndex(Listener& listener, IndexReport report)
{
    dataLost_ = 1;
    if (listener.warmedUp()) {
        if (report == IndexReport::LogOnly)
            QuillonLog::write("broken: sequence check failed: current %d, next %d", tagIndex_, nextTagIndex_);
        if (report == IndexReport::ErrorAndLog)
            QuillonLog::write("broken: current %d > next %d", tagIndex_, nextTagIndex_);
        if (report != IndexReport::LogOnly)
            listener.packageError(makeError(kPackageIndexBrokenDomain, kPackageIndexBrokenCode,
                                            "index check: %d is followed by %d", tagIndex_, nextTagIndex_));
    }
    tagIndex_ = nextTagIndex_;
}

void PackageDecoder::unpackOld(Listener& listener)
{
    const uint8_t* set = queue_.data();
    for (int s = 0; s < amp::kOldSets; ++s, set += amp::kOldSetBytes) {
        listener.leadStatusByte(set[amp::kOldSetStatusOffset]);
        const uint8_t* channel = set + amp::kOldSetChannelOffset;
        for (int j = 0; j < kAmplifierChannels; ++j, channel += 2)
            sets_[s][j] = centred((channel[0] << 8) | channel[1], zero_);
    }
}

void PackageDecoder::unpackPacked12()
{
    const uint8_t* set = queue_.data();
    for (int s = 0; s < amp::kNewSets; ++s, set += amp::kNewSetBytes) {
        for (int g = 0; g < kAmplifierChannels / 2; ++g) {
            const uint8_t* b = set + 3 * g;
            sets_[s][2 * g] = centred(((b[2] >> 4) << 8) | b[0], zero_);
            sets_[s][2 * g + 1] = centred(((b[2] & 0x0F) << 8) | b[1], zero_);
        }
    }
}

void PackageDecoder::unpackEightBit()
{
    const uint8_t* sample = queue_.data() + 1; // after the method byte
    for (int k = 0; k < amp::kV3Samples; ++k)
        sets_[k / kAmplifierChannels][k % kAmplifierChannels] = centred((sample[k] << 4) | 0x0F, zero_);
}

void PackageDecoder::unpackDeltaCodes(size_t span)
{
    // A channel without an absolute code yet starts at mid-scale (0 µV).
    std::array<int16_t, kAmplifierChannels> running;
    running.fill(static_cast<int16_t>(zero_));
    const uint8_t* code = queue_.data();
    size_t at = 0;
    int k = 0;
    for (; k < amp::kV3Samples && at < span; ++k) {
        const int channel = k % kAmplifierChannels;
        const uint8_t b = code[at];
        if (b < amp::kAbsoluteCode) {
            running[channel] = static_cast<int16_t>(running[channel] + b - amp::kDeltaBias);
            at += 1;
        } else {
            if (at + 1 >= span)
                break; // a two-byte code cut by the end of the span
            running[channel] = static_cast<int16_t>(((b & 0x0F) << 8) | code[at + 1]);
            at += 2;
        }
        sets_[k / kAmplifierChannels][channel] = centred(running[channel], zero_);
    }
    if (k < amp::kV3Samples) {
        QuillonLog::write("broken: compressed package holds %d of %d samples", k, amp::kV3Samples);
        // Missing samples hold each channel's last value rather than show stale frames.
        for (; k < amp::kV3Samples; ++k)
            sets_[k / kAmplifierChannels][k % kAmplifierChannels] = centred(running[k % kAmplifierChannels], zero_);
    }
}

} // namespace corvana
