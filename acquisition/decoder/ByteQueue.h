#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvana {

// The decoder's queue of stream bytes not yet decoded, oldest first, holding at most `limit`
// bytes: a stream the decoder cannot keep up with must cost old bytes, not memory without end.
// Removal from the front only advances an offset; the storage is compacted once the dead part
// outgrows the live one.
class ByteQueue
{
public:
    explicit ByteQueue(size_t limit);

    // Appends the bytes, first dropping as many of the oldest as the limit requires (of the
    // new bytes too when they alone pass it). Returns how many were dropped.
    size_t append(const uint8_t* bytes, size_t count);
    void removeFront(size_t count);
    void clear();

    // A lower limit takes effect at the next append.
    void setLimit(size_t limit) { limit_ = limit; }
    size_t limit() const { return limit_; }
    // Bytes that can be appended without dropping any.
    size_t room() const { return size() < limit_ ? limit_ - size() : 0; }

    size_t size() const { return bytes_.size() - head_; }
    uint8_t operator[](size_t i) const { return bytes_[head_ + i]; }
    const uint8_t* data() const { return bytes_.data() + head_; }

    // Whether the queue holds more than the tag and begins with it.
    bool startsWith(std::span<const uint8_t> tag) const;
    // First position in [from, lastStart] where the tag begins; -1 when none.
    long find(std::span<const uint8_t> tag, size_t from, long lastStart) const;

private:
    std::vector<uint8_t> bytes_;
    size_t head_ = 0;
    size_t limit_;
};

} // namespace corvana
