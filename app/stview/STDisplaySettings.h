#pragma once

#include "app/settings/NSCustomWallObject.h"

#include <QColor>
#include <QString>

#include <cstdint>

namespace corvana {

class UISettingsCustomWallView;

// What the ST views read of the settings when a value arrives: the ST thresholds (mV), the ST
// unit, and the custom lead groups; with the texts and colours every ST view shares.
// Main thread.
class STDisplaySettings
{
public:
    // The settings as they stand now.
    static STDisplaySettings current();
    STDisplaySettings(float elevation, float depression, uint32_t unit);

    float stElevation() const { return elevation_; }
    float stDepression() const { return depression_; }
    uint32_t stUnit() const { return unit_; }

    // Beyond a threshold; a level equal to one is normal.
    bool isAbnormal(float mv) const;
    bool isAbnormalUv(int16_t uv) const { return isAbnormal(float(uv) / 1000.0f); }
    // "%.2f" of mV × 10 in mm, "%.3f" of mV otherwise.
    QString valueText(float mv) const;
    QString unitText() const;
    QString slopeUnitText() const;

    static CustomWalls customWalls();
    // The settings section that announces saved groups.
    static UISettingsCustomWallView* customWallSection();

    static QColor exceptionColor();
    static QColor normalTextColor();

private:
    float elevation_;
    float depression_;
    uint32_t unit_;
};

} // namespace corvana
