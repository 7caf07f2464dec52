#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

namespace corvana {

// The pictures of the start row, the posture pull-down, the protocol picker and the title
// band, drawn here so that the program carries no picture files of its own for them.
// Names are the ones the buttons ask for ("start_normal", "static_sit_completed",
// "pulldown_disabled", "top_bg"); a name this does not know gives a null image, which the
// caller logs like a missing file.
class ShellPictures
{
public:
    ShellPictures() = delete;

    static QImage picture(const QString& name, const QSizeF& size);
};

} // namespace corvana
