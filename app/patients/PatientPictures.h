#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>

namespace corvana {

// The pictures of the patient screens ("patient" and "patientdetail" sets), drawn in the
// screens' colours at the size asked for. A name ending in "_highlighted" or "_disabled" gives
// the pressed or dimmed look of its base picture. Unknown names give a null image. A picture the
// program's "patient" resource set holds (the faces) is taken from there.
class PatientPictures
{
public:
    PatientPictures() = delete;

    static QImage picture(const QString& name, const QSizeF& size);
    // The face cut to a circle of the diameter, filling it without squeezing (the longer side
    // is cropped), on `fill`, with a ring of `ringWidth` in `ring` (none when 0).
    static QImage circleFace(const QImage& face, qreal diameter, const QColor& fill, const QColor& ring = {},
                             qreal ringWidth = 0);
};

} // namespace corvana
