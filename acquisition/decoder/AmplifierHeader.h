#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace corvana {

// The amplifier's header values (rate, converter, gain, identity, battery) read from the
// ASCII-tagged header records at the start of the stream, and the conversion factors they
// fix. Values outside sane ranges are refused with a log line; the last good value stays.
// Lives inside one decoder, on the thread that pushes data.
class AmplifierHeader
{
public:
    // Sane ranges; outside them a record would divide by zero, shift past the word or
    // build filters that cannot work.
    static constexpr int kMinSampleRate = 100;
    static constexpr int kMaxSampleRate = 2000;
    static constexpr int kMinAdBits = 8;
    static constexpr int kMaxAdBits = 24;
    static constexpr int kMinAdRange = 1;
    static constexpr double kMinGain = 1.0;
    static constexpr double kMaxGain = 2147483647.0;

    // Reports made while a chunk is scanned, in record order; unset ones are skipped.
    struct Reports
    {
        std::function<void(int)> rate;
        std::function<void(const std::string&)> identity;
        std::function<void(int)> battery;
    };

    // Reads every header record that lies whole inside the chunk.
    void scan(const uint8_t* bytes, size_t count, const Reports& reports);

    // Identity, rate, AD bits, AD range and gain have all been taken.
    bool complete() const;

    // Sets every value at once (in place of header records); refused, with a log line and
    // nothing changed, when a value is outside the sane ranges.
    bool assign(int rate, bool sampleDoubled, int adBits, int adRange, float gain,
                int16_t deviceVersion, bool isNewDevice);

    // Micro-volts per converter count and converter mid-scale; valid once complete().
    double microvoltsPerCount() const;
    int zero() const;

    // Identity text of an identity record's payload, and the device version it carries.
    static std::string identityText(const uint8_t* payload, int length, int16_t* deviceVersion);

    int pps() const { return pps_; }
    int16_t sample() const { return sample_; }
    bool sampleDoubled() const { return sampleDoubled_; }
    int adbits() const { return adbits_; }
    int adpeak() const { return adpeak_; }
    int amp() const { return amp_; }
    int batvol() const { return batvol_; }
    int16_t deviceVersion() const { return deviceVersion_; }
    bool isNewDevice() const { return isNewDevice_; }
    const std::string& deviceId() const { return deviceId_; }

private:
    // Returns the position the scan goes on at.
    size_t readRecord(const uint8_t* bytes, size_t count, size_t at, const Reports& reports);
    void takeIdentity(const uint8_t* payload, int length, const Reports& reports);
    void takeRate(int rate, const Reports& reports);
    void takeAdBits(int bits);
    void takeAdRange(int range);
    void takeGain(int numerator, int denominator);
    void takeBattery(int battery, const Reports& reports);

    int pps_ = 0;
    int16_t sample_ = 0;
    bool sampleDoubled_ = false;
    int adbits_ = 0;
    int adpeak_ = 0;
    int amp_ = 0;
    int batvol_ = 0;
    int16_t deviceVersion_ = 0;
    bool isNewDevice_ = false;
    std::string deviceId_;

    bool pingBack_sn_ = false;
    bool pingBack_pps_ = false;
    bool pingBack_adbits_ = false;
    bool pingBack_adrange_ = false;
    bool pingBack_amp_ = false;
};

} // namespace corvana
