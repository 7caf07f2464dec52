#pragma once

#include "libs/quendra/EcgFindings.h"

#include <vector>

namespace corvana::quendra {

// Minnesota Code terms of a resting ECG (class*1000 + subcode*10 + sub-subcode), after the
// Minnesota Code manual (Prineas, Crow and Zhang, 2010). Coded from the median beats, so
// intermittent findings (6-4-2, 6-6, 8-1-4) and those needing atrial activity beat by beat
// (6-1, 6-2, 8-6) are not coded. Q waves follow the manual's duration and Q/R limits without
// its lead-by-lead exceptions.
class MinnesotaRules
{
public:
    static std::vector<int> codes(const EcgFindings& f);

private:
    static void qWaves(const EcgFindings& f, std::vector<int>& codes);
    static void axis(const EcgFindings& f, std::vector<int>& codes);
    static void highR(const EcgFindings& f, std::vector<int>& codes);
    static void stJunction(const EcgFindings& f, std::vector<int>& codes);
    static void tWaves(const EcgFindings& f, std::vector<int>& codes);
    static void atrioventricular(const EcgFindings& f, std::vector<int>& codes);
    static void ventricularConduction(const EcgFindings& f, std::vector<int>& codes);
    static void arrhythmias(const EcgFindings& f, std::vector<int>& codes);
    static void miscellaneous(const EcgFindings& f, std::vector<int>& codes);
};

} // namespace corvana::quendra
