#pragma once

#include "libs/quendra/AnalysisResult.h"
#include "libs/quendra/AnalysisTypes.h"
#include "tools/rest-eval/LudbReference.h"

#include <string>
#include <vector>

namespace corvana {

// A 12-lead WFDB record ready for the resting analysis, with the patient data of its header.
struct RestRecord
{
    std::string name;
    LeadSignals leads;
    int rate = 0;
    int samples = 0;
    int age = 0;           // "#<age>: 51" in the header; 0 when absent
    std::string gender = "m"; // "#<sex>: F" gives "f"
};

class RestEvaluation
{
public:
    // Reads RECORD.hea and its signal file. The leads are found by name (I, ii, aVF, V5 ...); a
    // record without all twelve names gives its first twelve signals in lead order.
    static bool load(const std::string& recordPath, RestRecord& record, std::string& error);

    // The report: marks, intervals and codes lines, with a reference its intervals and marks,
    // and with a second reference (one that leaves a lead out) its intervals.
    static std::vector<std::string> report(const RestRecord& record, const AnalysisResult& result,
                                           const LudbReference* reference, const LudbReference* second = nullptr);
};

} // namespace corvana
