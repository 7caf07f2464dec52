#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

namespace corvana {

class StressTest;

// One second's ST data as the ST panel host hands it on: the 12 current templates (µV samples),
// the 12 ST levels (µV) and slopes (mV/s); none clears a view.
using STTemplatesArray = std::optional<std::vector<std::vector<int16_t>>>;
using STLevelsArray = std::optional<std::vector<int16_t>>;
using STSlopesArray = std::optional<std::vector<float>>;

// An ST view hosted by the ST panel host. The positions and values come before the templates;
// only the templates redraw, so each drawing sees one consistent second.
class STHostedView
{
public:
    virtual ~STHostedView() = default;
    virtual QWidget* hostedWidget() = 0;
    // The test whose resting templates are the reference; none clears it.
    virtual void setCurrentStressTest(StressTest* test) = 0;
    virtual void setPosZ(int16_t z) = 0;
    virtual void setPosJ(int16_t j) = 0;
    virtual void setPosJms(int16_t jms) = 0;
    virtual void setShowingSTuvsArray(const STLevelsArray& levels) = 0;
    virtual void setShowingSTslopesArray(const STSlopesArray& slopes) = 0;
    virtual void setShowingTemplatesArray(const STTemplatesArray& templates) = 0;
    // Lead 0..11 or 12 for all leads; only the template panel follows it.
    virtual void setCurrentLead(int64_t lead) { (void)lead; }
};

} // namespace corvana
