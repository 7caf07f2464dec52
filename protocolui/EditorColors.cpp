#include "protocolui/EditorColors.h"

#include <array>

namespace corvana {

const QColor& EditorColors::color(Role role)
{
    static const std::array<QColor, RoleCount> colors = [] {
        std::array<QColor, RoleCount> made;
        for (int i = 0; i < RoleCount; ++i)
            made[i] = QColor::fromRgb(kRgb[i]);
        return made;
    }();
    return colors[role];
}

} // namespace corvana
