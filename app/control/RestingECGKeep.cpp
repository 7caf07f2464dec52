#include "app/control/RestingECGKeep.h"

namespace corvana {

RestingECGKeep RestingECGKeep::of(const EcgBatch& held, int rate, float plannedDuration)
{
    if (rate <= 0)
        return {EcgBatch{}, 0.0f};
    const auto wanted = static_cast<std::size_t>(float(rate) * plannedDuration);
    const std::size_t count = held[0].size();
    if (count <= wanted)
        return {held, float(static_cast<int>(count) / rate)};
    RestingECGKeep keep{EcgBatch{}, plannedDuration};
    for (std::size_t lead = 0; lead < held.size(); ++lead) {
        const auto& samples = held[lead];
        const std::size_t from = samples.size() > wanted ? samples.size() - wanted : 0;
        keep.ecg[lead].assign(samples.begin() + std::ptrdiff_t(from), samples.end());
    }
    return keep;
}

} // namespace corvana
