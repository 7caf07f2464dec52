#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvana {

// One signal of a WFDB record: its samples in ADC units and what turns them into volts.
struct WfdbSignal {
    std::string fileName;
    int format = 0;          // 16 or 212
    double gain = 0.0;       // ADC units per mV
    int baseline = 0;        // ADC value of 0 mV
    std::string description;
    std::vector<int> samples;

    // The sample in micro-volts.
    double microvolts(size_t index) const;
};

// A WFDB record (header plus signal files) read whole into memory. Only the formats
// our reference data uses are read: 16 (little-endian) and 212 (two 12-bit samples in 3 bytes).
class WfdbRecord {
public:
    // Reads RECORD.hea and its signal files; RECORD is a path without extension.
    // Returns false and fills error when anything is missing or malformed.
    bool load(const std::string& recordPath, std::string& error);

    const std::string& name() const { return m_name; }
    double samplingFrequency() const { return m_fs; }
    size_t sampleCount() const { return m_sampleCount; }
    const std::vector<WfdbSignal>& signals() const { return m_signals; }

private:
    bool parseHeader(const std::string& headerPath, std::string& error);
    bool readSignalFiles(const std::string& folder, std::string& error);

    std::string m_name;
    double m_fs = 0.0;
    size_t m_sampleCount = 0;
    std::vector<WfdbSignal> m_signals;
};

// Decoders of the two sample formats, exposed for tests: a byte block to a flat sample stream.
std::vector<int> decodeFormat212(const std::vector<uint8_t>& bytes);
std::vector<int> decodeFormat16(const std::vector<uint8_t>& bytes);

// Signal descriptions and annotation suffixes name leads in any case ("MLII", "ii"): compare them lower-cased.
std::string lowerCased(std::string text);

} // namespace corvana
