#pragma once

// The byte forms the fuzz targets read their inputs in, and the writer the seed maker
// makes seeds with, so that both sides agree.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvana::fuzz {

// A chunk is one length byte and that many bytes; the length byte kLongChunk says that
// two more bytes (big endian) give the length, for chunks longer than any notification.
constexpr uint8_t kLongChunk = 0xFF;

// Reads an input front to back; reads past its end give zeros and empty chunks.
class FuzzInput
{
public:
    FuzzInput(const uint8_t* data, size_t size)
        : data_(data)
        , size_(size)
    {
    }

    bool atEnd() const { return at_ >= size_; }

    uint8_t byte() { return atEnd() ? 0 : data_[at_++]; }

    // Up to `count` bytes; fewer when the input ends first.
    std::span<const uint8_t> bytes(size_t count)
    {
        const size_t n = std::min(count, size_ - std::min(at_, size_));
        const std::span<const uint8_t> out(data_ + std::min(at_, size_), n);
        at_ += n;
        return out;
    }

    std::span<const uint8_t> chunk()
    {
        size_t length = byte();
        if (length == kLongChunk)
            length = (size_t(byte()) << 8) | byte();
        return bytes(length);
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

class FuzzInputWriter
{
public:
    void byte(uint8_t value) { bytes_.push_back(value); }

    void chunk(std::span<const uint8_t> data)
    {
        if (data.size() < kLongChunk) {
            byte(uint8_t(data.size()));
        } else {
            byte(kLongChunk);
            byte(uint8_t(data.size() >> 8));
            byte(uint8_t(data.size()));
        }
        bytes_.insert(bytes_.end(), data.begin(), data.end());
    }

    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

} // namespace corvana::fuzz
