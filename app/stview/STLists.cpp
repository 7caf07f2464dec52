/*
 * Holds the bounds-checked template lookup, which gives nullopt outside the samples, and the
 * warning for lists of the wrong length.
 */
#include "app/stview/STLists.h"

#include "app/stview/STViewLog.h"

namespace corvana {

std::optional<int16_t> STLists::sampleAt(const STTemplate& samples, int64_t index)
{
    if (index < 0 || index >= samples.size())
        return std::nullopt;
    return samples[index];
}

void STLists::logRefused(const char* who, int size)
{
    qCWarning(lcSTView, "%s: a list of %d entries instead of 12 is ignored.", who, size);
}

} // namespace corvana
