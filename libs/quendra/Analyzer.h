#pragma once

#include "libs/quendra/AnalysisResult.h"
#include "libs/quendra/AnalysisTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace corvana {

// The resting-ECG analysis: median beats, wave marks, intervals, axes, amplitudes and the
// interpretation of a 12-lead resting recording. Plain computation on the caller's thread;
// an instance holds no state, so one per analysis or one shared are alike.
class Analyzer
{
public:
    using Marks16 = std::array<int16_t, quendra::kMarkCount>;
    using LeadMarks16 = std::array<Marks16, quendra::kLeadCount>;

    // data: twelve leads in lead order, micro-volts; sampling: samples per second; age in
    // ageUnit ("y" years, "m" months, "w" weeks, "d" days); gender "m" or "f" (anything else
    // uses the limits for men). New-born mode takes the patient as a new-born whatever the
    // age, so adult voltage and axis limits are not applied. A back recording (electrodes
    // on the back) changes nothing in this analysis.
    AnalysisResult analyzeWithData(const LeadSignals& data, int sampling, int age, const std::string& ageUnit,
                                   const std::string& gender, bool newBornMode, bool backRecording) const;

    // The analysis with wave marks set by the clinician. lead -1 with onOff: the global marks
    // are those given (the per-lead marks stay automatic); lead 0 to 11 with onOffs: every
    // lead's marks are those given (the global marks stay automatic). Marks are sample indexes
    // into the median beats in the order P start, P end, QRS start, QRS end, T start, T end;
    // a negative mark means the wave is absent. Marks that are out of order or outside the
    // median beat are refused and the automatic ones kept.
    AnalysisResult analyzeManualWithData(const LeadSignals& data, int sampling, int age, const std::string& ageUnit,
                                         const std::string& gender, bool newBornMode, bool backRecording, int lead,
                                         const std::optional<Marks16>& onOff,
                                         const std::optional<LeadMarks16>& onOffs) const;
};

} // namespace corvana
