#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace corvana {

// An ST trend strip under the progress bar, on the bar's time axis: the all-leads bands or the
// one-lead curve. The bar hands it its scale and the ST of the test it shows. Main thread.
class ProgressSTStrip
{
public:
    // One list per lead in lead order, one ST level (µV) per recorded second.
    using LeadSeries = std::array<std::vector<int16_t>, 12>;

    virtual ~ProgressSTStrip() = default;
    virtual void setWidthPerSecond(float widthPerSecond) = 0;
    virtual void setZeroRunningStart(float zeroSecondX) = 0;
    // The exercise seconds, or none to clear.
    virtual void showExistSTResult(const std::optional<LeadSeries>& series) = 0;
    // The deep-breathing then warm-up seconds, or none to clear.
    virtual void showPretestSTResult(const std::optional<LeadSeries>& series) = 0;
    // One more exercise second: the twelve leads' ST levels.
    virtual void appendSTData(const std::vector<int16_t>& levels) = 0;
    // The ST unit setting changed.
    virtual void reloadUnitSettings() {}
};

} // namespace corvana
