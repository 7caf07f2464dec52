#pragma once

#include "ecgtools/util/EcgBatch.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace corvana {

// What a pre-test level's printed page needs of the report's page renderer: a picture of text
// rows, and the ECG strips of the page with or without the resting ST column.
class LevelPageRenderer
{
public:
    struct StColumn
    {
        QList<QList<int16_t>> templates;
        QList<int16_t> uvs;
        QList<float> slopes;
        int z = 0, j = 0, jms = 0;
    };

    virtual ~LevelPageRenderer() = default;
    // The rows top down, each a list of texts set side by side.
    virtual QImage buildTextImageForECGPage(const QList<QStringList>& rows, const QSizeF& size) const = 0;
    virtual QImage createImageWithECGs(const EcgBatch& ecgs, float rate, const QString& device,
                                       const QSizeF& size) const = 0;
    // 12 x 1 at `xspeed` mm/s and `yrate` mm/mV with the ST templates, levels and slopes beside the strips.
    virtual QImage createImageWithECGs(const EcgBatch& ecgs, float rate, const QString& deviceInfo, float xspeed,
                                       float yrate, const QSizeF& size, const StColumn& st) const = 0;
};

} // namespace corvana
