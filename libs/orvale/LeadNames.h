#pragma once

#include <array>

#include "libs/orvale/TemplateFrame.h"

namespace corvana {

// The leads in the order the ST template library takes them in, by their usual names.
inline constexpr std::array<const char*, kOrvaleLeads> kOrvaleLeadNames = {"I",  "II", "III", "aVR", "aVL", "aVF",
                                                                           "V1", "V2", "V3",  "V4",  "V5",  "V6"};

} // namespace corvana
