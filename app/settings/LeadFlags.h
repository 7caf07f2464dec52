#pragma once

#include <QVariant>
#include <QVariantList>

#include <array>
#include <cstddef>

namespace corvana {

// One flag per lead in the system's lead order: I, II, III, aVR, aVL, aVF, V1..V6.
inline constexpr std::size_t kLeadFlagCount = 12;
using LeadFlags = std::array<bool, kLeadFlagCount>;

// A stored array of lead flags as exactly twelve flags. The file may hold fewer (the
// missing leads take `whenAbsent`'s flags), more (the rest is dropped) or no array at all
// (all of `whenAbsent`), so no reader ever indexes past what was stored.
LeadFlags leadFlagsFromSetting(const QVariant& stored, const LeadFlags& whenAbsent, const char* key);
QVariantList leadFlagsToSetting(const LeadFlags& flags);

} // namespace corvana
