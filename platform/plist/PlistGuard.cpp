#include "platform/plist/PlistGuard.h"

#include "platform/plist/XmlTags.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace corvana {

namespace {

constexpr int kMaxDepth = PlistGuard::kMaxDepth;
constexpr qint64 kMaxValues = PlistGuard::kMaxValues;
constexpr char kBinaryMagic[] = "bplist00";
constexpr qsizetype kMagicBytes = 8;
constexpr qsizetype kTrailerBytes = 32;

// Object markers: high nibble the kind, low nibble a count (0xF: a count object follows).
constexpr uint8_t kData = 0x4;
constexpr uint8_t kAsciiString = 0x5;
constexpr uint8_t kUtf16String = 0x6;
constexpr uint8_t kArray = 0xA;
constexpr uint8_t kSet = 0xC;
constexpr uint8_t kDict = 0xD;
constexpr uint8_t kCountFollows = 0xF;
constexpr uint8_t kInteger = 0x1;

bool isWidth(int width)
{
    return width == 1 || width == 2 || width == 4 || width == 8;
}

// Walks a binary plist from its top object the way libplist reads it, every object once,
// and works out how deep and how large the tree is that libplist would build.
class BinaryWalk
{
public:
    explicit BinaryWalk(const QByteArray& bytes)
        : data_(reinterpret_cast<const uint8_t*>(bytes.constData()))
        , end_(bytes.size() - kTrailerBytes)
    {
    }

    QString refusal()
    {
        if (end_ < kMagicBytes)
            return QStringLiteral("binary property list too short");
        const uint8_t* trailer = data_ + end_;
        offsetWidth_ = trailer[6];
        refWidth_ = trailer[7];
        objects_ = bigEndian(trailer + 8, 8);
        const uint64_t top = bigEndian(trailer + 16, 8);
        table_ = bigEndian(trailer + 24, 8);
        if (!isWidth(offsetWidth_) || !isWidth(refWidth_))
            return QStringLiteral("binary property list with %1-byte offsets and %2-byte references")
                .arg(offsetWidth_).arg(refWidth_);
        if (objects_ == 0 || top >= objects_ || table_ < uint64_t(kMagicBytes) || table_ >= uint64_t(end_)
            || objects_ > (uint64_t(end_) - table_) / uint64_t(offsetWidth_))
            return QStringLiteral("binary property list with a broken trailer");
        return walk(top);
    }

private:
    struct Object
    {
        uint8_t kind = 0;
        uint64_t count = 0;   // elements, entries or characters
        qsizetype body = 0;   // where the references or characters start
    };

    // What is known of a reached object: being walked, or its height and value count.
    struct Seen
    {
        bool done = false;
        int height = 0;
        qint64 values = 0;
    };

    struct Frame
    {
        uint64_t index;
        Object object;
        uint64_t next = 0; // next reference
        int height = 1;
        qint64 values = 1;
    };

    static uint64_t bigEndian(const uint8_t* at, int width)
    {
        uint64_t value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | at[i];
        return value;
    }

    bool fits(qsizetype at, uint64_t bytes) const { return at <= end_ && bytes <= uint64_t(end_ - at); }

    // The object's kind and count; a message when it lies outside the objects.
    QString read(uint64_t index, Object& object) const
    {
        const qsizetype slot = qsizetype(table_ + index * uint64_t(offsetWidth_));
        const uint64_t offset = bigEndian(data_ + slot, offsetWidth_);
        if (offset < uint64_t(kMagicBytes) || offset >= uint64_t(end_))
            return QStringLiteral("binary property list object %1 lies outside the file").arg(index);
        qsizetype at = qsizetype(offset);
        const uint8_t marker = data_[at++];
        object.kind = marker >> 4;
        object.count = marker & 0xF;
        const bool counted = object.kind == kData || object.kind == kAsciiString || object.kind == kUtf16String
                             || isContainer(object.kind);
        if (counted && object.count == kCountFollows) {
            if (!fits(at, 1) || (data_[at] >> 4) != kInteger || (data_[at] & 0xF) > 3)
                return QStringLiteral("binary property list object %1 has an unreadable length").arg(index);
            const int width = 1 << (data_[at] & 0xF);
            ++at;
            if (!fits(at, uint64_t(width)))
                return QStringLiteral("binary property list object %1 has an unreadable length").arg(index);
            object.count = bigEndian(data_ + at, width);
            at += width;
        }
        object.body = at;
        if (isContainer(object.kind)) {
            const uint64_t refs = object.kind == kDict ? 2 : 1;
            if (object.count > uint64_t(end_) / refs / uint64_t(refWidth_)
                || !fits(at, object.count * refs * uint64_t(refWidth_)))
                return QStringLiteral("binary property list object %1 runs past the end").arg(index);
        }
        return {};
    }

    static bool isContainer(uint8_t kind) { return kind == kArray || kind == kSet || kind == kDict; }

    uint64_t reference(const Frame& frame, uint64_t n) const
    {
        return bigEndian(data_ + frame.object.body + qsizetype(n * uint64_t(refWidth_)), refWidth_);
    }

    // libplist turns a key string into a C string whose stored length keeps the characters
    // after a U+0000, then asserts the two agree when the key is read.
    QString checkKey(uint64_t index) const
    {
        Object key;
        if (QString message = read(index, key); !message.isEmpty())
            return message;
        const int unit = key.kind == kAsciiString ? 1 : key.kind == kUtf16String ? 2 : 0;
        if (unit == 0)
            return {}; // not a string: libplist refuses the file itself
        if (key.count > uint64_t(end_) || !fits(key.body, key.count * unit))
            return QStringLiteral("binary property list object %1 runs past the end").arg(index);
        const uint8_t* text = data_ + key.body;
        for (uint64_t i = 0; i < key.count; ++i) {
            const bool nul = unit == 1 ? text[i] == 0 : (text[2 * i] == 0 && text[2 * i + 1] == 0);
            if (nul)
                return QStringLiteral("binary property list dictionary key (object %1) holds a NUL character")
                    .arg(index);
        }
        return {};
    }

    QString tooDeep() const
    {
        return QStringLiteral("property list nested deeper than %1 levels").arg(kMaxDepth);
    }

    QString tooLarge() const
    {
        return QStringLiteral("binary property list would expand to more than %1 values").arg(kMaxValues);
    }

    // Enters an object not seen before: a container goes on the stack, anything else is one value.
    QString enter(uint64_t index, std::vector<Frame>& stack, Seen& seen)
    {
        Object object;
        if (QString message = read(index, object); !message.isEmpty())
            return message;
        if (!isContainer(object.kind)) {
            seen = {true, 1, 1};
            return {};
        }
        if (stack.size() >= std::size_t(kMaxDepth))
            return tooDeep();
        stack.push_back({index, object});
        return {};
    }

    QString walk(uint64_t top)
    {
        std::vector<Frame> stack;
        if (QString message = enter(top, stack, seen_[top]); !message.isEmpty())
            return message;
        while (!stack.empty()) {
            Frame& frame = stack.back();
            const uint64_t refs = frame.object.kind == kDict ? 2 * frame.object.count : frame.object.count;
            if (frame.next == refs) {
                const Frame done = frame;
                stack.pop_back();
                seen_[done.index] = {true, done.height, done.values};
                if (!stack.empty()) {
                    Frame& parent = stack.back();
                    parent.height = std::max(parent.height, done.height + 1);
                    parent.values += done.values;
                    if (parent.values > kMaxValues)
                        return tooLarge();
                }
                continue;
            }
            // The child sits one level below this frame.
            if (int(stack.size()) >= kMaxDepth)
                return tooDeep();
            const bool isKey = frame.object.kind == kDict && frame.next < frame.object.count;
            const uint64_t child = reference(frame, frame.next++);
            if (child >= objects_)
                return QStringLiteral("binary property list refers to object %1 of %2").arg(child).arg(objects_);
            if (isKey) {
                if (QString message = checkKey(child); !message.isEmpty())
                    return message;
            }
            const auto known = seen_.find(child);
            if (known != seen_.end()) {
                if (!known->second.done)
                    return QStringLiteral("binary property list object %1 contains itself").arg(child);
                // Already walked: libplist builds it again here.
                if (int(stack.size()) + known->second.height > kMaxDepth)
                    return tooDeep();
                frame.height = std::max(frame.height, known->second.height + 1);
                frame.values += known->second.values;
            } else {
                if (seen_.size() >= std::size_t(kMaxValues))
                    return tooLarge();
                Seen& entry = seen_[child];
                const std::size_t before = stack.size();
                if (QString message = enter(child, stack, entry); !message.isEmpty())
                    return message;
                if (stack.size() == before) { // a single value
                    Frame& parent = stack.back();
                    parent.values += 1;
                    parent.height = std::max(parent.height, 2);
                }
            }
            if (stack.back().values > kMaxValues)
                return tooLarge();
        }
        return {};
    }

    const uint8_t* data_;
    qsizetype end_; // the trailer starts here
    int offsetWidth_ = 0;
    int refWidth_ = 0;
    uint64_t objects_ = 0;
    uint64_t table_ = 0;
    std::unordered_map<uint64_t, Seen> seen_;
};

// Deepest element nesting of XML text; an element closed by "/>" adds no level.
int xmlDepth(const QByteArray& text)
{
    int depth = 0;
    int deepest = 0;
    XmlTags::visit(text, [&](const XmlTags::Tag& tag) {
        if (tag.closing)
            --depth;
        else if (!tag.empty)
            deepest = std::max(deepest, ++depth);
    });
    return deepest;
}

} // namespace

QString PlistGuard::refusal(const QByteArray& bytes)
{
    if (bytes.startsWith(QByteArrayView(kBinaryMagic, kMagicBytes)))
        return BinaryWalk(bytes).refusal();
    // <plist> holds the top value: one element level more than value levels.
    if (xmlDepth(bytes) > kMaxDepth + 1)
        return QStringLiteral("property list nested deeper than %1 levels").arg(kMaxDepth);
    return {};
}

} // namespace corvana
