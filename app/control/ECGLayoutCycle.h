#pragma once

#include <QString>

#include <optional>

namespace corvana {

class SettingsStore;

// The real-time ECG layout button: 3x4 → 6x2 → 12x1 → 3x4. Styles: 1 12x1, 2 6x2, 3 3x4,
// 5 the six limb leads (4 has no real-time layout).
class ECGLayoutCycle
{
public:
    struct Step
    {
        int style = 0;
        std::optional<QString> longLeadKey; // the settings key of the new layout's long lead, if it changes
    };

    static Step next(int style);
    // The layout stored as the last one shown; a fresh install, with none stored, shows 3x4.
    static int storedStyle(const SettingsStore& settings);
    // A missing or empty setting gives lead II.
    static QString longLead(const QString& setting);
};

} // namespace corvana
