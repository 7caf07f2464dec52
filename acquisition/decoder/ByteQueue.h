#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corvana {

// The decoder's queue of stream bytes not yet decoded, oldest first. Removal from the front
// only advances an offset; the storage is compacted once the dead part outgrows the live one.
class ByteQueue
{
public:
    void append(const uint8_t* bytes, size_t count);
    void removeFront(size_t count);
    void clear();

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
};

} // namespace corvana
