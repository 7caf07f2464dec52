#pragma once

#include "app/records/LevelPageRenderer.h"

#include <QList>
#include <QSizeF>

#include <cstdint>

class QPainter;

namespace corvana {

class NSStressTestDataManager;
class StoredObject;

// The ST column of one phase on a cycles page: twelve lead rows. A pre-test phase shows the ST
// reference stored with it, a stage the newest ST record of its own seconds.
class UIReportSampleCardiacBottomCellView
{
public:
    // The templates, levels, slopes and marks, and the templates' samples per second.
    struct STData : LevelPageRenderer::StColumn
    {
        float rate = 0;
    };

    // The phase's ST data. A stage is searched from its last second back to its first one (a
    // second from an earlier stage would be mislabelled), never at second 0.
    static STData stDataFor(const StoredObject* target, const NSStressTestDataManager& files);

    // The twelve rows in `size`; the lead names only with `showLeadName`.
    static void paint(QPainter& painter, const QSizeF& size, const STData& data, bool showLeadName, uint32_t stUnit);
};

} // namespace corvana
