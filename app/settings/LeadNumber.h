#pragma once

#include "ecgtools/controls/NSItemObject.h"

#include <QVariant>

#include <cstdint>

namespace corvana {

class UIStandardSelectButton;

// Lead numbers in the system's lead order: 0 I, 1 II, 2 III, 3 aVR, 4 aVL, 5 aVF, 6..11 V1..V6.
inline constexpr int64_t kLeadCount = 12;

// A lead number read from the settings file. Readers index lead arrays with it, so a value
// that is no number or lies outside 0..11 is logged and read as lead I, as an absent one is.
int64_t leadNumberFromSetting(const QVariant& stored, const char* key);

// The twelve leads as pull-down entries: the lead's name, valued by its number.
NSItemObjects leadItems();
// Shows a lead in a pull-down of `leadItems`: its name, valued by its number.
void showLead(UIStandardSelectButton* selector, int64_t lead);

} // namespace corvana
