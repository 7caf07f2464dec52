#include "tools/qrs-eval/WfdbAnnotations.h"

#include <fstream>
#include <iterator>

namespace corvana {

namespace {

// MIT annotation words: the top 6 bits are the code, the low 10 bits the time step or a length.
constexpr int kCodeShift = 10;
constexpr unsigned kLowMask = 0x3FF;
constexpr int kSkip = 59; // followed by a 32-bit time step, high word first
constexpr int kNum = 60;  // the remaining three change fields but not the time
constexpr int kSub = 61;
constexpr int kChn = 62;
constexpr int kAux = 63; // followed by a string of the given length, padded to even

} // namespace

bool isBeatCode(int code)
{
    // N L R a V F J A S E j / Q, B (bundle branch), n (learning), e, n' (supraventricular escape),
    // f (fusion of paced and normal), r (R-on-T).
    return (code >= 1 && code <= 13) || code == 25 || code == 30 || code == 34 || code == 35 || code == 38
        || code == 41;
}

bool decodeAnnotations(const std::vector<uint8_t>& bytes, std::vector<WfdbAnnotation>& out, std::string& error)
{
    out.clear();
    long long time = 0;
    size_t pos = 0;
    const auto word = [&bytes](size_t at) { return static_cast<unsigned>(bytes[at] | (bytes[at + 1] << 8)); };
    while (pos + 1 < bytes.size()) {
        const unsigned w = word(pos);
        pos += 2;
        if (w == 0)
            return true;
        const int code = static_cast<int>(w >> kCodeShift);
        const unsigned low = w & kLowMask;
        if (code == kSkip) {
            if (pos + 3 >= bytes.size()) {
                error = "annotation file ends inside a time skip";
                return false;
            }
            time += static_cast<int32_t>((word(pos) << 16) | word(pos + 2));
            pos += 4;
        } else if (code == kAux) {
            const size_t padded = (low + 1) & ~size_t(1);
            if (pos + padded > bytes.size()) {
                error = "annotation file ends inside an auxiliary text";
                return false;
            }
            if (!out.empty()) {
                std::string& aux = out.back().aux;
                aux.assign(bytes.begin() + pos, bytes.begin() + pos + low);
                aux.erase(aux.find_last_not_of('\0') + 1);
            }
            pos += padded;
        } else if (code != kNum && code != kSub && code != kChn) {
            time += low;
            out.push_back({time, code, {}});
        }
    }
    return true; // files without the closing zero word are accepted as they stand
}

bool readAnnotations(const std::string& path, std::vector<WfdbAnnotation>& out, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!decodeAnnotations(bytes, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace corvana
