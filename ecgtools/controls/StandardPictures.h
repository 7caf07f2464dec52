#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

namespace corvana {

// Pictures of the standard controls: SVG sources in the toolkit's resource bundle,
// one folder per role (":/Tolvane.bundle/<folder>.bundle/<name>.svg"), rendered at the
// size a control asks for at the screen's pixel ratio.
class StandardPictures
{
public:
    StandardPictures() = delete;

    static constexpr const char* kStandardFolder = "standard";
    static constexpr const char* kRateControlFolder = "UIStandardRateControlButton";
    static constexpr const char* kPageControlFolder = "UIStandardPageControlView";

    // A null image when the picture is missing or the size is empty.
    static QImage picture(const QString& folder, const QString& name, const QSizeF& size);
    static QString path(const QString& folder, const QString& name);
};

} // namespace corvana
