#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "acquisition/decoder/EcgTypes.h"
#include "acquisition/decoder/PackageDecoder.h"
#include "acquisition/decoder/QuillonLog.h"

namespace corvana::test {

// Collects what a PackageDecoder reports; warm-up is a switch the test sets.
class RecordingListener : public PackageDecoder::Listener
{
public:
    void leadStatusByte(uint8_t status) override { statuses.push_back(status); }
    void packageError(const DecoderError& error) override { errors.push_back(error); }
    bool warmedUp() const override { return warm; }

    bool warm = true;
    std::vector<uint8_t> statuses;
    std::vector<DecoderError> errors;
};

// Captures the library's log lines while in scope.
class CapturedLog
{
public:
    CapturedLog()
    {
        QuillonLog::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~CapturedLog() { QuillonLog::setSink({}); }

    bool contains(const std::string& text) const
    {
        for (const auto& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> lines;
};

// Pushes the bytes in chunks of the sizes nextChunk() gives, as the decoder facade does;
// returns every frame decoded.
inline std::vector<EcgFrame> decodeStream(PackageDecoder& decoder, RecordingListener& listener,
                                          const std::vector<uint8_t>& bytes, const std::function<size_t()>& nextChunk)
{
    std::vector<EcgFrame> frames;
    const auto keep = [&frames](std::span<const EcgFrame> got) { frames.insert(frames.end(), got.begin(), got.end()); };
    for (size_t at = 0, chunk = 0; at < bytes.size(); at += chunk) {
        chunk = std::max<size_t>(1, nextChunk());
        decoder.push(bytes.data() + at, std::min(chunk, bytes.size() - at), listener, keep);
    }
    return frames;
}

inline std::vector<EcgFrame> decodeStream(PackageDecoder& decoder, RecordingListener& listener,
                                          const std::vector<uint8_t>& bytes, size_t chunk = 100)
{
    return decodeStream(decoder, listener, bytes, [chunk] { return chunk; });
}

} // namespace corvana::test
