#include "libs/quendra/AnalysisTypes.h"

namespace corvana::quendra {

const char* leadName(int lead)
{
    static constexpr const char* kNames[kLeadCount] = {"I",  "II", "III", "aVR", "aVL", "aVF",
                                                       "V1", "V2", "V3",  "V4",  "V5",  "V6"};
    return lead >= 0 && lead < kLeadCount ? kNames[lead] : "all";
}

} // namespace corvana::quendra
