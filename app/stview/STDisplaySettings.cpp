/*
 * Takes the ST thresholds and unit from the settings screen's sections and answers the views'
 * questions about a value from that copy. An object keeps what it read, so a later change in the
 * settings shows only after another call to current(). The custom groups are instead fetched from
 * their section at each call.
 */
#include "app/stview/STDisplaySettings.h"

#include "app/settings/SettingsViewController.h"
#include "app/settings/UISettingsCustomWallView.h"
#include "app/settings/UISettingsEventView.h"
#include "app/settings/UISettingsUnitView.h"
#include "app/settings/UnitFormatter.h"
#include "ecgtools/util/Tolvane.h"

namespace corvana {

namespace {

// The section objects exist once the settings screen has been built; the main screen builds
// it at its first refresh, and a view made earlier builds it here.
SettingsViewController& loadedSettings()
{
    SettingsViewController& settings = SettingsViewController::defaultSettings();
    settings.viewDidLoad();
    return settings;
}

} // namespace

STDisplaySettings STDisplaySettings::current()
{
    SettingsViewController& settings = loadedSettings();
    return STDisplaySettings(settings.eventView()->stElevation(), settings.eventView()->stDepression(),
                             settings.unitView()->currentSTUnit());
}

STDisplaySettings::STDisplaySettings(float elevation, float depression, uint32_t unit)
    : elevation_(elevation)
    , depression_(depression)
    , unit_(unit)
{
}

bool STDisplaySettings::isAbnormal(float mv) const
{
    // The depression threshold is given as a positive size and negated here. With both thresholds
    // at 0.1, a level of -0.12 is abnormal while -0.05 is normal.
    return mv > elevation_ || mv < -depression_;
}

QString STDisplaySettings::valueText(float mv) const
{
    return UnitFormatter::stValueText(mv, unit_);
}

QString STDisplaySettings::unitText() const
{
    return UnitFormatter::stUnitString(unit_);
}

QString STDisplaySettings::slopeUnitText() const
{
    return UnitFormatter::stSlopeUnitString(unit_);
}

CustomWalls STDisplaySettings::customWalls()
{
    // When the section has no groups to give, callers get an empty value and need no check of
    // their own.
    const auto walls = customWallSection()->customWallsArray();
    return walls ? *walls : CustomWalls();
}

UISettingsCustomWallView* STDisplaySettings::customWallSection()
{
    return loadedSettings().customWallView();
}

QColor STDisplaySettings::exceptionColor()
{
    return Tolvane::colorFromHEXString(QStringLiteral("ec6075"));
}

QColor STDisplaySettings::normalTextColor()
{
    return Tolvane::colorFromHEXString(QStringLiteral("294559"));
}

} // namespace corvana
