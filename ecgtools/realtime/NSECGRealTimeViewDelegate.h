#pragma once

#include <QString>

namespace corvana {

// Told the lead under a single tap on the real-time view, on the main thread.
class NSECGRealTimeViewDelegate
{
public:
    virtual ~NSECGRealTimeViewDelegate() = default;
    virtual void clickedLead(const QString& name) { Q_UNUSED(name); }
};

} // namespace corvana
