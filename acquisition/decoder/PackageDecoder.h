#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "acquisition/decoder/ByteQueue.h"
#include "acquisition/decoder/DecoderError.h"
#include "acquisition/decoder/EcgTypes.h"

namespace corvana {

// Finds, checks and unpacks the data packages of the amplifier stream: old ("ZKDORIM", 10 sets
// of 16-bit channels), new ("ZKJW", 40 sets of packed 12-bit channels) and new on device
// version 3 (one byte per sample, or a delta code stream). A package is decoded once the
// header of the package after it is in the queue: that header gives the payload length and
// the index that is checked. Lives inside one decoder, on the thread that pushes data.
//
// The queue holds at most a few packages (kQueuedPackages of the format's longest): a push
// decodes every whole package, so a healthy stream never leaves more than one package and the
// next header behind, and the bound only ever cuts a queue nobody drains.
class PackageDecoder
{
public:
    static constexpr size_t kQueuedPackages = 3;

    // What the decoder tells its owner while it reads packages.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // A lead-status byte was applied (once per set of the old format, once per package of the new).
        virtual void leadStatusByte(uint8_t status) = 0;
        // A new-format package was refused (only reported after warm-up).
        virtual void packageError(const DecoderError& error) = 0;
        // The start-up blanking is over: errors and length logs are reported from then on.
        virtual bool warmedUp() const = 0;
    };

    // The frames of one package's sample sets (10 or 40), valid only during the call.
    using PackageSink = std::function<void(std::span<const EcgFrame>)>;

    PackageDecoder();

    // Package format and converter mid-scale, fixed when the header is complete; they also
    // set the queue's bound.
    void configure(bool newFormat, int16_t deviceVersion, int zero);

    // Appends the bytes and decodes every whole package in the queue, handing each to
    // onPackage in stream order. Bytes go in by slices that fit the queue's bound, each decoded
    // before the next, so a chunk of any length loses nothing that can be decoded.
    void push(const uint8_t* bytes, size_t count, Listener& listener, const PackageSink& onPackage);
    // Appends without decoding (a push from inside onPackage, or a test). Past the bound the
    // oldest bytes are dropped with a log line, and the next decode resynchronises.
    void append(const uint8_t* bytes, size_t count);
    // The queue holds enough bytes for a pick-up to be tried.
    bool pickupDue() const;
    // Decodes at most one package: the frames of its sample sets (10 or 40), or none.
    std::span<const EcgFrame> decodeOne(Listener& listener);
    // Frees the queue; bytes handed in afterwards are ignored.
    void release();

    size_t queuedBytes() const { return queue_.size(); }
    size_t queueLimit() const { return queue_.limit(); }
    // Bytes of the longest package of the configured format, header included.
    size_t longestPackageBytes() const;
    int16_t dataLost() const { return dataLost_; }
    int16_t tagIndex() const { return tagIndex_; }

private:
    std::span<const EcgFrame> decodeOld(Listener& listener);
    std::span<const EcgFrame> decodeNew(Listener& listener);
    std::span<const EcgFrame> decodeVersion3(Listener& listener);

    void decodeQueued(Listener& listener, const PackageSink& onPackage);
    void resynchronise(Listener& listener);
    // The header of a package is dropped: the next pick-up resynchronises past its payload.
    void logMissingHeader() const;
    long findNextOldTag() const;
    long findNextNewTag(size_t from) const;
    size_t newHeaderBytes() const;
    void takeNewHeaderAt(long at, Listener& listener);
    bool indexFollows(bool acceptRepeated68) const;
    enum class IndexReport { LogOnly, ErrorAndLog, ErrorOnly };
    void refuseIndex(Listener& listener, IndexReport report);
    void dropBytesBeforeTag(long tagAt, size_t tagHeaderBytes);

    void unpackOld(Listener& listener);
    void unpackPacked12();
    void unpackEightBit();
    void unpackDeltaCodes(size_t span);

    ByteQueue queue_;
    bool resyncDue_ = false; // the bound dropped bytes since the last decode
    bool released_ = false;
    bool newFormat_ = false;
    int16_t deviceVersion_ = 0;
    int zero_ = 0;

    int16_t tagIndex_ = -1;
    int16_t nextTagIndex_ = -1;
    int16_t compressMethod_ = -1;
    int16_t dataLost_ = 0;

    std::array<EcgFrame, 40> sets_{};
};

} // namespace corvana
