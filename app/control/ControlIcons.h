#pragma once

#include <QIcon>
#include <QPixmap>

namespace corvana {

// The control panels' small pictures, drawn rather than shipped as files.
namespace ControlIcons {

QIcon upButton();
QIcon downButton();
QIcon stopButton();
// The device check's row results.
QPixmap passed(int side);
QPixmap failed(int side);
QPixmap unset(int side);

} // namespace ControlIcons

} // namespace corvana
