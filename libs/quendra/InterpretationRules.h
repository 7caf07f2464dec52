#pragma once

#include "libs/quendra/EcgFindings.h"

#include <vector>

namespace corvana::quendra {

// The interpretation statements of a resting ECG, as codes of the statement catalogue:
// rhythm, conduction, axis, hypertrophy, infarction, ST and T, and last the overall
// assessment (normal, otherwise normal, borderline, abnormal).
class InterpretationRules
{
public:
    enum class Severity { Normal, Minor, Borderline, Abnormal };

    static std::vector<int> statements(const EcgFindings& f);
    static Severity severityOf(int code);

    // Overall assessments.
    static constexpr int kNormalEcg = 1;
    static constexpr int kOtherwiseNormalEcg = 2;
    static constexpr int kBorderlineEcg = 3;
    static constexpr int kAbnormalEcg = 4;
    static constexpr int kPoorQuality = 5;

private:
    static void rhythm(const EcgFindings& f, std::vector<int>& codes);
    static void conduction(const EcgFindings& f, std::vector<int>& codes);
    static void axis(const EcgFindings& f, std::vector<int>& codes);
    static void hypertrophy(const EcgFindings& f, std::vector<int>& codes);
    static void infarction(const EcgFindings& f, std::vector<int>& codes);
    static void repolarization(const EcgFindings& f, std::vector<int>& codes);
    static int overall(const std::vector<int>& codes);
};

} // namespace corvana::quendra
