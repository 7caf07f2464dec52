#pragma once

#include "app/monitor/STHostedView.h"

#include <cstdint>
#include <functional>

class QWidget;

namespace corvana {

// The lead buttons beside the ST template panel: 0..11 one lead, 12 all leads.
class STLeadSelector
{
public:
    virtual ~STLeadSelector() = default;
    virtual QWidget* selectorWidget() = 0;
    // Colours the buttons of abnormal leads.
    virtual void setStUvsArray(const STLevelsArray& levels) = 0;
    virtual void setActionHandler(std::function<void(int64_t lead)> handler) = 0;
};

} // namespace corvana
