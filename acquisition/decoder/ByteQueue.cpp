#include "acquisition/decoder/ByteQueue.h"

#include <algorithm>
#include <cstring>

namespace corvana {

ByteQueue::ByteQueue(size_t limit)
    : limit_(limit)
{
}

size_t ByteQueue::append(const uint8_t* bytes, size_t count)
{
    const size_t over = size() + count > limit_ ? size() + count - limit_ : 0;
    if (count > limit_) {
        clear();
        bytes += count - limit_;
        count = limit_;
    } else if (over > 0) {
        removeFront(over);
    }
    bytes_.insert(bytes_.end(), bytes, bytes + count);
    return over;
}

void ByteQueue::removeFront(size_t count)
{
    head_ += std::min(count, size());
    if (head_ == bytes_.size()) {
        clear();
    } else if (head_ > bytes_.size() / 2) {
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
}

void ByteQueue::clear()
{
    bytes_.clear();
    head_ = 0;
}

bool ByteQueue::startsWith(std::span<const uint8_t> tag) const
{
    return size() > tag.size() && std::memcmp(data(), tag.data(), tag.size()) == 0;
}

long ByteQueue::find(std::span<const uint8_t> tag, size_t from, long lastStart) const
{
    if (lastStart < 0 || tag.empty())
        return -1;
    const uint8_t* base = data();
    const auto last = static_cast<size_t>(lastStart);
    if (last + tag.size() > size())
        return -1;
    for (size_t pos = from; pos <= last;) {
        const void* hit = std::memchr(base + pos, tag[0], last - pos + 1);
        if (!hit)
            return -1;
        pos = static_cast<size_t>(static_cast<const uint8_t*>(hit) - base);
        if (std::memcmp(base + pos, tag.data(), tag.size()) == 0)
            return static_cast<long>(pos);
        ++pos;
    }
    return -1;
}

} // namespace corvana
