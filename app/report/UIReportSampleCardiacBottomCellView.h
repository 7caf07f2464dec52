#pragma once

#include "app/records/LevelPageRenderer.h"
#include "app/report/UIReportSampleCardiacBottomSTCellView.h"

#include <QLineF>
#include <QList>
#include <QRectF>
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
    // The templates, levels, slopes and marks, the templates' samples per second and the heart
    // rate they were averaged at (0 when unknown).
    struct STData : LevelPageRenderer::StColumn
    {
        float rate = 0;
        float heartRate = 0;
    };

    // The phase's ST data. A stage is searched from its last second back to its first one (a
    // second from an earlier stage would be mislabelled), never at second 0.
    static STData stDataFor(const StoredObject* target, const NSStressTestDataManager& files);

    // The templates cut to the one beat around their Z point: a template is a fixed second long,
    // so above about 100 /min it also holds the end of the beat before and the start of the next.
    static STData oneBeat(const STData& data);

    // The twelve rows of a column of `size`, each template cut to its one beat and drawn at
    // 10 mm/mV, each with its values and lead name placed where no beat or mark of the column
    // runs; where every place is crossed, the values take the one crossed least.
    static QList<UIReportSampleCardiacBottomSTCellView> rows(const QSizeF& size, const STData& data,
                                                              bool showLeadName, uint32_t stUnit);
    // The top of each row in the column.
    static QList<float> rowTops(const QSizeF& size);

    // One layer of the rows one under the other from the column's top. `paper` is where a beat
    // may put ink, in column pixels: it runs on into its neighbours' rows and stops only there.
    static void paint(QPainter& painter, const QList<UIReportSampleCardiacBottomSTCellView>& rows,
                      UIReportSampleCardiacBottomSTCellView::Layer layer, const QRectF& paper);

private:
    static constexpr qreal kValueMargin = 6;
    static constexpr qreal kClearance = 4;
    static constexpr qreal kBesideGap = 12;
    static constexpr qreal kNameMargin = 10;
    static constexpr qreal kNameStep = 11.811; // 1 mm

    // Moves the beats left where that makes room for the values beside them.
    static void makeRoomBesideBeats(QList<UIReportSampleCardiacBottomSTCellView>& rows);
    static void placeValues(QList<UIReportSampleCardiacBottomSTCellView>& rows, const QList<QLineF>& lines,
                            const QList<float>& tops);
    // Puts the lead name at the first place along the row's top, else along its bottom, from the
    // beat's start on, that the column's beats and marks (`lines`, in column pixels) and its
    // values leave free.
    static void placeName(UIReportSampleCardiacBottomSTCellView& row, const QList<QLineF>& lines, float top);
};

} // namespace corvana
