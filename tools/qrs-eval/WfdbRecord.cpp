#include "tools/qrs-eval/WfdbRecord.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace corvana {

namespace {

// WFDB's defaults for fields a header may leave out.
constexpr double kDefaultFrequencyHz = 250.0;
constexpr double kUncalibratedGain = 200.0; // ADC units per mV when the header says 0

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string baseNameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isCommentOrBlank(const std::string& line)
{
    const auto first = line.find_first_not_of(" \t\r");
    return first == std::string::npos || line[first] == '#';
}

// Reads a whole number at the front of text; false when there is none.
bool leadingInt(const std::string& text, long& value, size_t& used)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    value = std::strtol(begin, &end, 10);
    used = static_cast<size_t>(end - begin);
    return used > 0;
}

bool readBytes(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Format field: "212" or "16", optionally followed by "+byteoffset".
bool parseFormat(const std::string& field, int& format, long& byteOffset)
{
    long value = 0;
    size_t used = 0;
    if (!leadingInt(field, value, used))
        return false;
    format = static_cast<int>(value);
    byteOffset = 0;
    const std::string rest = field.substr(used);
    if (rest.empty())
        return true;
    if (rest[0] != '+')
        return false; // samples per frame ('x') and skew (':') are not used by our data
    return leadingInt(rest.substr(1), byteOffset, used) && used + 1 == rest.size() && byteOffset >= 0;
}

// Gain field: "200", "200/mV", "1716(6)/mV"; gain 0 means uncalibrated.
bool parseGain(const std::string& field, double& gain, bool& hasBaseline, int& baseline)
{
    char* end = nullptr;
    gain = std::strtod(field.c_str(), &end);
    if (end == field.c_str() || !std::isfinite(gain) || gain < 0.0)
        return false;
    if (gain == 0.0)
        gain = kUncalibratedGain;
    hasBaseline = false;
    if (*end == '(') {
        long value = 0;
        size_t used = 0;
        const std::string rest(end + 1);
        if (!leadingInt(rest, value, used) || used >= rest.size() || rest[used] != ')')
            return false;
        baseline = static_cast<int>(value);
        hasBaseline = true;
    }
    return true;
}

} // namespace

double WfdbSignal::microvolts(size_t index) const
{
    return (samples[index] - baseline) * 1000.0 / gain;
}

std::vector<int> decodeFormat212(const std::vector<uint8_t>& bytes)
{
    std::vector<int> out;
    out.reserve(bytes.size() / 3 * 2);
    const auto signExtend12 = [](int v) { return v >= 0x800 ? v - 0x1000 : v; };
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        out.push_back(signExtend12(bytes[i] | ((bytes[i + 1] & 0x0F) << 8)));
        out.push_back(signExtend12(bytes[i + 2] | ((bytes[i + 1] & 0xF0) << 4)));
    }
    if (i + 1 < bytes.size()) // an odd sample count ends with a lone sample in two bytes
        out.push_back(signExtend12(bytes[i] | ((bytes[i + 1] & 0x0F) << 8)));
    return out;
}

std::vector<int> decodeFormat16(const std::vector<uint8_t>& bytes)
{
    std::vector<int> out;
    out.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        out.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return out;
}

bool WfdbRecord::load(const std::string& recordPath, std::string& error)
{
    m_signals.clear();
    m_sampleCount = 0;
    return parseHeader(recordPath + ".hea", error) && readSignalFiles(folderOf(recordPath), error);
}

bool WfdbRecord::parseHeader(const std::string& headerPath, std::string& error)
{
    std::ifstream in(headerPath);
    if (!in) {
        error = "cannot open " + headerPath;
        return false;
    }
    std::string line;
    while (std::getline(in, line) && isCommentOrBlank(line)) {
    }
    std::istringstream recordLine(line);
    std::string fsField;
    long signalCount = -1;
    long long sampleCount = 0;
    recordLine >> m_name >> signalCount >> fsField >> sampleCount;
    if (m_name.empty() || signalCount < 0 || m_name.find('/') != std::string::npos) {
        error = headerPath + ": bad or multi-segment record line";
        return false;
    }
    m_fs = fsField.empty() ? kDefaultFrequencyHz : std::strtod(fsField.c_str(), nullptr);
    if (!(m_fs > 0.0)) {
        error = headerPath + ": bad sampling frequency '" + fsField + "'";
        return false;
    }
    m_sampleCount = sampleCount > 0 ? static_cast<size_t>(sampleCount) : 0;

    while (static_cast<long>(m_signals.size()) < signalCount && std::getline(in, line)) {
        if (isCommentOrBlank(line))
            continue;
        std::istringstream fields(line);
        std::string formatField, gainField;
        long adcResolution = 0, adcZero = 0;
        WfdbSignal signal;
        fields >> signal.fileName >> formatField >> gainField >> adcResolution >> adcZero;
        long byteOffset = 0;
        if (!parseFormat(formatField, signal.format, byteOffset) || (signal.format != 16 && signal.format != 212)) {
            error = headerPath + ": signal format '" + formatField + "' is not 16 or 212";
            return false;
        }
        if (byteOffset != 0) {
            error = headerPath + ": byte offsets are not supported";
            return false;
        }
        bool hasBaseline = false;
        signal.gain = kUncalibratedGain;
        if (!gainField.empty() && !parseGain(gainField, signal.gain, hasBaseline, signal.baseline)) {
            error = headerPath + ": bad gain '" + gainField + "'";
            return false;
        }
        if (!hasBaseline)
            signal.baseline = static_cast<int>(adcZero);
        std::string skip;
        fields >> skip >> skip >> skip; // initial value, checksum, block size
        std::getline(fields >> std::ws, signal.description);
        if (signal.fileName == "-" || signal.fileName.find('/') != std::string::npos) {
            error = headerPath + ": signal file '" + signal.fileName + "' must lie beside the header";
            return false;
        }
        m_signals.push_back(std::move(signal));
    }
    if (static_cast<long>(m_signals.size()) != signalCount) {
        error = headerPath + ": header lists fewer signals than its record line says";
        return false;
    }
    return true;
}

bool WfdbRecord::readSignalFiles(const std::string& folder, std::string& error)
{
    // Signals stored in one file are interleaved frame by frame in header order.
    size_t first = 0;
    bool lengthKnown = m_sampleCount > 0;
    while (first < m_signals.size()) {
        size_t end = first;
        while (end < m_signals.size() && m_signals[end].fileName == m_signals[first].fileName)
            ++end;
        const std::string path = folder + baseNameOf(m_signals[first].fileName);
        const int format = m_signals[first].format;
        for (size_t s = first; s < end; ++s) {
            if (m_signals[s].format != format) {
                error = path + ": signals of one file use different formats";
                return false;
            }
        }
        std::vector<uint8_t> bytes;
        if (!readBytes(path, bytes)) {
            error = "cannot open " + path;
            return false;
        }
        const std::vector<int> stream = format == 212 ? decodeFormat212(bytes) : decodeFormat16(bytes);
        const size_t group = end - first;
        const size_t frames = stream.size() / group;
        if (!lengthKnown) {
            m_sampleCount = frames;
            lengthKnown = true;
        }
        if (frames < m_sampleCount) {
            error = path + " holds " + std::to_string(frames) + " samples per signal, header says "
                + std::to_string(m_sampleCount);
            return false;
        }
        for (size_t s = first; s < end; ++s) {
            auto& samples = m_signals[s].samples;
            samples.resize(m_sampleCount);
            for (size_t k = 0; k < m_sampleCount; ++k)
                samples[k] = stream[k * group + (s - first)];
        }
        first = end;
    }
    return true;
}

std::string lowerCased(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace corvana
