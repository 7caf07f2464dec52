#pragma once

#include "libs/quendra/AnalysisTypes.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvana {

// What the analysis of a resting ECG yields. Index 0 to 11 of the per-lead arrays is the
// lead, index 12 (quendra::kAllLeads) the global result of all leads together.
struct AnalysisResult
{
    enum class BeatKind { Dominant, SupraventricularPremature, VentricularPremature, Unused };
    struct Beat
    {
        int sample = 0; // fiducial point (QRS centre) in the recording
        BeatKind kind = BeatKind::Unused;
    };
    // The global values as numbers; absent where the wave was not found.
    struct Globals
    {
        std::optional<double> rrMs, pDurationMs, prMs, qrsMs, qtMs, qtcBazettMs, qtcFridericiaMs;
        std::optional<int> pAxis, qrsAxis, tAxis;
    };

    // Set when no usable median beat could be made; the rest then holds what was found.
    bool error = false;
    std::string errorText;

    // Statement codes of the interpretation catalogue, in reading order, and the Minnesota
    // Code terms as class*1000 + subcode*10 + sub-subcode.
    std::vector<int> autoInterpretationCodes;
    std::vector<int> minnesotaCodes;
    int heartBeatRate = 0;

    // The median beat of each lead, micro-volts, zero at the PR segment.
    std::array<std::vector<int>, quendra::kLeadCount> templates;
    // Measurement name (RR, PR, Pd, QRS, QT, QTc, QTcF, QTdis, axes, amplitudes,
    // QTmax(<lead>), QTmin(<lead>)) to its text with unit, per lead and for all leads.
    std::array<std::map<std::string, std::string>, quendra::kLeadCount + 1> measurement;
    // Wave marks into the median beat; kAbsent for a wave that was not found.
    std::array<quendra::WaveMarks, quendra::kLeadCount + 1> onoff{};

    Globals globals;
    // Samples of each median beat before its fiducial point, and every detected beat.
    int templateOffset = 0;
    int samplingRate = 0;
    std::vector<Beat> beats;
};

} // namespace corvana
