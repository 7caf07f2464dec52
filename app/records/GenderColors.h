#pragma once

#include <QColor>

namespace corvana {

// The colours that mark a patient's sex, as the global style object holds them.
struct GenderColors
{
    QColor male;
    QColor female;
    QColor unknown;
};

} // namespace corvana
