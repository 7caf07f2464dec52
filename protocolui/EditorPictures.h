#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

namespace corvana {

// The editor's pictures: SVG sources among the library's resources
// (":/Pravelo.bundle/<name>.svg"), rendered at the size asked for at the screen's pixel ratio.
class EditorPictures
{
public:
    EditorPictures() = delete;

    // A null image when the picture is missing or the size is empty.
    static QImage picture(const QString& name, const QSizeF& size);
};

} // namespace corvana
