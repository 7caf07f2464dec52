/*
 * Prepares and paints a column of 12 rows, one beat template per lead with its values and name.
 * stDataFor() collects the data from a resting level or an exercise stage, rows() cuts the
 * templates to one beat, builds the rows and finds room for their texts, and paint() draws one
 * layer of them. Placement works in a row's own coordinates and in the column's, where a tall wave
 * may cross a neighbour's row. rows() and paint() have to stack the rows at the same depths, or
 * texts would be placed against lines drawn elsewhere.
 */
#include "app/report/UIReportSampleCardiacBottomCellView.h"

#include "app/records/NSStressTestDataManager.h"
#include "app/records/STSecond.h"
#include "app/records/StaticLevel.h"
#include "app/report/ReportDrawing.h"
#include "app/records/StaticSTResult.h"
#include "app/records/StaticSTResultLead.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "app/report/UIReportSampleCardiacBottomSTCellView.h"

#include <QLoggingCategory>
#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvana {

namespace {

Q_LOGGING_CATEGORY(lcCycles, "corvana.report.cycles")

float restingRate(const StressTest* test)
{
    // 0 without a test or a resting ECG; oneBeat() then leaves the templates uncut.
    const StaticLevel* resting = test ? test->staticECG() : nullptr;
    return resting ? resting->rate() : 0.0f;
}

UIReportSampleCardiacBottomCellView::STData referenceOf(const StaticLevel& level)
{
    UIReportSampleCardiacBottomCellView::STData data;
    data.rate = restingRate(level.test());
    const StaticSTResult* reference = level.stresult();
    if (!reference) {
        qCWarning(lcCycles) << "Warning StaticLevel's stresult is nil.";
        return data;
    }
    // The heart rate is stored as text: 72bpm becomes 72, and text that is no number becomes 0,
    // which oneBeat() takes as unknown.
    data.heartRate = level.HR().remove(QStringLiteral("bpm")).toFloat();
    data.templates = reference->stTemplates();
    data.uvs = reference->stUvs();
    data.slopes = reference->stSlopes();
    if (const StaticSTResultLead* leadI = reference->i()) {
        data.z = int(leadI->z());
        data.j = int(leadI->j());
        data.jms = int(leadI->jms());
    }
    return data;
}

UIReportSampleCardiacBottomCellView::STData newestOf(const StressTestLevel& stage, const NSStressTestDataManager& files)
{
    UIReportSampleCardiacBottomCellView::STData data;
    data.rate = restingRate(stage.stresstest());
    const float begin = stage.beginSecond();
    STSecond found;
    bool have = false;
    // From the stage's last second, but not from past what the phase recorded.
    float t = std::min(begin + stage.duration_real(), files.recordedSeconds(NSStressTestDataManager::kRunning)) - 1;
    // Steps back a second at a time to the newest stored result. A stage from 60 s with 180 s of
    // real length, in a recording of 200 s, starts at min(240, 200) - 1 = 199 and goes no lower
    // than 60. The break keeps t at the second found, so the heart rate below belongs to the same
    // moment.
    for (; t >= 0 && t >= begin; t -= 1)
        if ((have = files.loadSTAt(t, NSStressTestDataManager::kRunning, found)))
            break;
    if (!have)
        return data;
    data.heartRate = float(files.loadHRFor(t, NSStressTestDataManager::kRunning));
    for (const std::vector<int16_t>& lead : found.templates)
        data.templates.append(QList<int16_t>(lead.begin(), lead.end()));
    data.uvs = QList<int16_t>(found.STuv.begin(), found.STuv.end());
    data.slopes = QList<float>(found.STslope.begin(), found.STslope.end());
    data.z = found.posZ;
    data.j = found.posJ;
    data.jms = found.posJms;
    return data;
}

} // namespace

UIReportSampleCardiacBottomCellView::STData
UIReportSampleCardiacBottomCellView::stDataFor(const StoredObject* target, const NSStressTestDataManager& files)
{
    // dynamic_cast of a null target gives null, so no target ends in the fallback below just as
    // another type does.
    if (const auto* level = dynamic_cast<const StaticLevel*>(target))
        return referenceOf(*level);
    if (const auto* stage = dynamic_cast<const StressTestLevel*>(target))
        return newestOf(*stage, files);
    STData none;
    none.rate = 600;
    return none;
}

UIReportSampleCardiacBottomCellView::STData UIReportSampleCardiacBottomCellView::oneBeat(const STData& data)
{
    // The beat's share of its RR interval before the Z point (P wave and PR segment) and after
    // it (QRS, ST and T wave); the rest is the gap where the next P wave would begin.
    constexpr float kBefore = 0.25f;
    constexpr float kAfter = 0.75f;
    const qsizetype samples = data.templates.isEmpty() ? 0 : data.templates.first().size();
    // Without a heart rate or a Z point inside the template there is no beat to cut to.
    if (!(data.heartRate > 0) || !(data.rate > 0) || data.z <= 0 || data.z >= samples)
        return data;
    // At 60 beats a minute and 500 samples a second the interval is 500 samples. With the Z point
    // at 300 in a template of 1000, samples 175 to 674 are kept, and the Z point moves to 125.
    // Near the template's ends the cut is held to what is there.
    const float rr = 60.0f / data.heartRate * data.rate;
    const auto first = qsizetype(std::max(0.0f, std::floor(float(data.z) - kBefore * rr)));
    const auto end = std::min(samples, qsizetype(std::ceil(float(data.z) + kAfter * rr)));
    STData cut = data;
    for (QList<int16_t>& beat : cut.templates)
        beat = beat.mid(first, end - first);
    cut.z = data.z - int(first);
    cut.j = data.j - int(first);
    return cut;
}

QList<float> UIReportSampleCardiacBottomCellView::rowTops(const QSizeF& size)
{
    // A column 600 px high gives tops 0, 50 and so on to 550. paint() adds up the row heights in
    // the same float steps.
    const float rowHeight = float(size.height()) / 12;
    QList<float> tops;
    float y = 0;
    for (int k = 0; k < 12; ++k, y += rowHeight)
        tops.append(y);
    return tops;
}

namespace {

void appendLines(QList<QLineF>& lines, const QPolygonF& beat, const QList<QLineF>& marks, const QPointF& shift)
{
    for (qsizetype i = 1; i < beat.size(); ++i)
        lines.append(QLineF(beat[i - 1] + shift, beat[i] + shift));
    for (const QLineF& mark : marks)
        lines.append(mark.translated(shift));
}

// Every row's whole beat and marks in column pixels: a tall wave runs through its neighbours' rows.
QList<QLineF> columnLines(const QList<UIReportSampleCardiacBottomSTCellView>& rows, const QList<float>& tops)
{
    QList<QLineF> lines;
    // Each row's top turns its own coordinates into the column's, so one list can be tested
    // against a text of any row.
    for (qsizetype k = 0; k < rows.size(); ++k)
        appendLines(lines, rows[k].traceLine(), rows[k].markLines(), QPointF(0, tops[k]));
    return lines;
}

int crossings(const QList<QLineF>& lines, const QRectF& rect)
{
    return int(std::count_if(lines.begin(), lines.end(), [&rect](const QLineF& line) { return ReportDrawing::crosses(line, rect); }));
}

} // namespace

QList<UIReportSampleCardiacBottomSTCellView> UIReportSampleCardiacBottomCellView::rows(const QSizeF& size,
                                                                                       const STData& all,
                                                                                       bool showLeadName,
                                                                                       uint32_t stUnit)
{
    const STData data = oneBeat(all);
    QList<UIReportSampleCardiacBottomSTCellView> made;
    const float rowHeight = float(size.height()) / 12;
    for (int k = 0; k < 12; ++k) {
        UIReportSampleCardiacBottomSTCellView row(QSizeF(size.width(), rowHeight), stUnit);
        row.setRate(data.rate);
        // A lead with no entry in a list leaves that value of its row unset; the column still has
        // its 12 rows.
        if (data.uvs.size() > k)
            row.setUv(float(data.uvs[k]));
        if (data.slopes.size() > k)
            row.setSlope(data.slopes[k]);
        row.setZ(data.z);
        row.setJ(data.j);
        row.setJMS(data.jms);
        row.setLead(k);
        if (data.templates.size() > k)
            row.setStTemplate(data.templates[k]);
        row.setShowLeadName(showLeadName);
        made.append(row);
    }
    const QList<float> tops = rowTops(size);
    // The order matters: the shift moves the beats, so the lines are gathered after it; the values
    // are placed against those lines, and the names then avoid both lines and values.
    makeRoomBesideBeats(made);
    const QList<QLineF> lines = columnLines(made, tops);
    placeValues(made, lines, tops);
    if (showLeadName)
        for (qsizetype k = 0; k < made.size(); ++k)
            placeName(made[k], lines, tops[k]);
    return made;
}

void UIReportSampleCardiacBottomCellView::makeRoomBesideBeats(QList<UIReportSampleCardiacBottomSTCellView>& rows)
{
    // One shift for the whole column keeps the leads' beats above one another.
    float shift = 0;
    for (const UIReportSampleCardiacBottomSTCellView& row : rows) {
        const std::optional<float> left = row.templateLeft();
        if (!left)
            continue;
        const float valuesLeft = float(row.size().width() - kValueMargin - row.valueBlockSize().width() - kBesideGap);
        // With the values' side starting at 200 and a beat from 40 to 230, the beat has to move 30
        // px left. Ending at 260 it would need 60, but only 40 are free. The row that asks for the
        // most sets the shift, and a column with room enough stays at 0.
        const float wanted = valuesLeft - (*left + row.templateWidth());
        // Never past the column's left edge: a narrow column keeps the values above or below.
        shift = std::min(shift, std::max(wanted, -*left));
    }
    for (UIReportSampleCardiacBottomSTCellView& row : rows)
        row.setTemplateShift(shift);
}

void UIReportSampleCardiacBottomCellView::placeValues(QList<UIReportSampleCardiacBottomSTCellView>& rows,
                                                      const QList<QLineF>& lines, const QList<float>& tops)
{
    for (qsizetype k = 0; k < rows.size(); ++k) {
        UIReportSampleCardiacBottomSTCellView& row = rows[k];
        const QSizeF block = row.valueBlockSize();
        const qreal w = row.size().width();
        const qreal h = row.size().height();
        const qreal right = w - kValueMargin - block.width();
        // Beside the beat first, then above or below its end, then under its start.
        const QPointF places[] = {{right, (h - block.height()) / 2},
                                  {right, kValueMargin},
                                  {right, h - block.height() - kValueMargin},
                                  {kValueMargin, h - block.height() - kValueMargin}};
        // The fewest crossings win, and an earlier place wins a tie because only a smaller count
        // replaces it: counts of 3, 1, 1 and 2 choose the second place. The search stops at the
        // first place nothing crosses.
        QRectF best;
        int fewest = std::numeric_limits<int>::max();
        for (const QPointF& place : places) {
            const QRectF rect(place, block);
            // The lines' own width and a little air around the text.
            const int count = crossings(lines, rect.translated(0, tops[k]).adjusted(-kClearance, -kClearance,
                                                                                    kClearance, kClearance));
            if (count < fewest) {
                fewest = count;
                best = rect;
            }
            if (count == 0)
                break;
        }
        row.setValueRect(best);
    }
}

void UIReportSampleCardiacBottomCellView::placeName(UIReportSampleCardiacBottomSTCellView& row,
                                                    const QList<QLineF>& lines, float top)
{
    const QRectF box = row.nameBox();
    // The whole box must be clear, but the row is given the corner of the text, so the offset
    // between the two is kept.
    const QPointF text = row.nameRect().topLeft() - box.topLeft();
    const qreal bottom = row.size().height() - box.height() - kNameMargin;
    // Along the top first: a name at the row's foot would read as the next lead's.
    for (qreal y : {kNameMargin, bottom})
        for (qreal x = row.nameX(); x + box.width() <= row.size().width(); x += kNameStep) {
            const QRectF place(QPointF(x, y), box.size());
            const QRectF clear = place.adjusted(-kClearance, -kClearance, kClearance, kClearance);
            // If every step along the top and the foot is blocked, nothing is set and the row
            // keeps the place it had.
            if (!clear.intersects(row.valueRect()) && crossings(lines, clear.translated(0, top)) == 0) {
                row.setNamePlace(place.topLeft() + text);
                return;
            }
        }
}

// One call paints one layer of every row, so a caller going layer by layer has a layer finished
// down the whole column before the next one starts.
void UIReportSampleCardiacBottomCellView::paint(QPainter& painter,
                                                const QList<UIReportSampleCardiacBottomSTCellView>& rows,
                                                UIReportSampleCardiacBottomSTCellView::Layer layer, const QRectF& paper)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    float y = 0;
    for (const UIReportSampleCardiacBottomSTCellView& row : rows) {
        painter.save();
        painter.translate(0, y);
        // The painter has moved down by y, so the paper moves up by as much to stay where it is:
        // for a row at 50 a paper top of 0 becomes -50.
        row.paint(painter, layer, paper.translated(0, -y));
        painter.restore();
        y += float(row.size().height());
    }
    painter.restore();
}

} // namespace corvana
