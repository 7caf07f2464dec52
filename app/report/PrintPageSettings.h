#pragma once

#include <QSizeF>
#include <QString>

#include <cstdint>

namespace corvana {

class UISettingsPrintView;

// What a printed page reads of the print and unit settings, taken at once so that one page
// is drawn from one consistent set. `current()` reads the settings store at every call, so
// a changed setting shows on the next page built.
struct PrintPageSettings
{
    static constexpr int64_t kLayout12x1 = 0;
    static constexpr int64_t kLayout6x2 = 1;
    static constexpr int64_t kLayout3x4 = 2;
    static constexpr uint32_t kSTUnitMm = 2;

    QSizeF paperMm{191.97357, 289.01025};   // width × height in the chosen orientation
    QString title;
    int64_t layout = kLayout12x1;
    int64_t fullLead = 1;                   // lead II
    bool continuous = false;
    uint32_t stUnit = 3;                    // 2 mm, anything else mV

    // Main thread (the settings screen owns the controls read here).
    static PrintPageSettings current();
    // The print settings panel, built first if the settings screen has not been.
    static const UISettingsPrintView& printView();
};

} // namespace corvana
