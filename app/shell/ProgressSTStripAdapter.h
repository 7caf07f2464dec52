#pragma once

#include "app/monitor/ProgressSTStrip.h"
#include "app/stview/STLists.h"

#include <QList>

namespace corvana {

// One of the ST trend strips as the progress bar drives it: the bar's per-lead series become
// the strip's lists. `Strip` is the all-leads or the one-lead strip. Main thread.
template <typename Strip>
class ProgressSTStripAdapter : public ProgressSTStrip
{
public:
    explicit ProgressSTStripAdapter(Strip& strip) : strip_(strip) {}

    void setWidthPerSecond(float widthPerSecond) override { strip_.setWidthPerSecond(widthPerSecond); }
    void setZeroRunningStart(float zeroSecondX) override { strip_.setZeroRunningStart(zeroSecondX); }
    void showExistSTResult(const std::optional<LeadSeries>& series) override
    {
        strip_.showExistSTResult(lists(series));
    }
    void showPretestSTResult(const std::optional<LeadSeries>& series) override
    {
        strip_.showPretestSTResult(lists(series));
    }
    void appendSTData(const std::vector<int16_t>& levels) override
    {
        strip_.appendSTData(STLevels(levels.begin(), levels.end()));
    }
    void reloadUnitSettings() override { strip_.reloadUnitSettings(); }

private:
    // None clears the strip.
    static QList<QList<float>> lists(const std::optional<LeadSeries>& series)
    {
        QList<QList<float>> out;
        if (!series)
            return out;
        for (const std::vector<int16_t>& lead : *series)
            out.append(QList<float>(lead.begin(), lead.end()));
        return out;
    }

    Strip& strip_;
};

} // namespace corvana
