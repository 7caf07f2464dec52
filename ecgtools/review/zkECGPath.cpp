#include "ecgtools/review/zkECGPath.h"

#include "ecgtools/util/DecimalText.h"
#include "ecgtools/util/Tolvane.h"

#include <QFontMetricsF>
#include <QLoggingCategory>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace corvana {

Q_LOGGING_CATEGORY(lcEcgPath, "corvana.ecgtools.review")

namespace {

constexpr int kLeads = zkECGPath::kLeadCount;
constexpr float kPulseFootMm = 1.5f;           // baseline before and after the pulse top
constexpr float kPulseTopEndMm = 3.5f;
constexpr float kPulseClearanceMm = 4.0f;      // row height beyond the gain that fits a pulse on every row
constexpr float kColumnMarkMm = 10.0f;         // start mark of the later continuous columns
constexpr float kSTMarkHalfMm = 2.0f;
constexpr int kMaxGridRows = 1'000'000;
constexpr int kMaxGridColumns = 100'000;
// ST value columns: 5.2 mm and 4.5 mm at the 11.811 px/mm print resolution.
constexpr float kSTValueGap = 61.4172f;
constexpr float kSTUnitWidth = 53.1495f;
constexpr float kSTValueTop = 10.0f;
constexpr float kSTSlopeTop = 40.0f;
constexpr uint64_t kSTUnitMillimetre = 2;

const std::vector<bool> kAllLeads(kLeads, true);
const std::vector<bool> kLimbLeads{true, true, true, true, true, true, false, false, false, false, false, false};

// Geometry shared by the 3x4 and 6x2 column layouts.
struct ColumnLayout
{
    int rowsPerColumn;   // 3 or 6; the long lead takes the row below them
    int columns;         // 4 or 2
};
constexpr ColumnLayout k3x4{3, 4};
constexpr ColumnLayout k6x2{6, 2};

float baselineOf(float zeroY, float row, float lineSpace)
{
    return zeroY + (row + zkECGPath::kRowBaseline) * lineSpace;
}

// Each piece ends with a move away and a close, so no two pieces are ever joined.
void endPiece(QPainterPath& path)
{
    path.moveTo(-1, -1);
    path.closeSubpath();
}

bool usableStep(float pointPerPoint)
{
    if (std::isfinite(pointPerPoint) && pointPerPoint > 0)
        return true;
    qCWarning(lcEcgPath) << "ECG drawn without traces: sample step" << pointPerPoint;
    return false;
}

bool validLead(const zkECGLeads& ecgs, int64_t lead)
{
    if (lead >= 0 && static_cast<uint64_t>(lead) < ecgs.count())
        return true;
    qCWarning(lcEcgPath) << "long lead" << lead << "is not among" << ecgs.count() << "leads";
    return false;
}

void addVerticalMark(QPainterPath& path, float x, float fromY, float toY)
{
    path.moveTo(x, fromY);
    path.lineTo(x, toY);
    endPiece(path);
}

// Samples [from, from + count) of a lead from x, limited to the samples the lead holds.
void addTrace(QPainterPath& path, const zkECGLead& lead, std::size_t from, std::size_t count, float x,
              float pointPerPoint, float baseline, float rateY, float pix)
{
    if (from >= lead.size())
        return;
    const std::size_t end = from + std::min(count, lead.size() - from);
    const double scale = static_cast<double>(rateY) * pix / 1000.0;
    path.moveTo(x, baseline - lead[from] * scale);
    for (std::size_t i = from + 1; i < end; ++i)
        path.lineTo(x + static_cast<double>(i - from) * pointPerPoint, baseline - lead[i] * scale);
    endPiece(path);
}

void addWholeTrace(QPainterPath& path, const zkECGLead& lead, float x, float pointPerPoint, float baseline,
                   float rateY, float pix)
{
    addTrace(path, lead, 0, lead.size(), x, pointPerPoint, baseline, rateY, pix);
}

bool flagSet(const std::vector<bool>& flags, int lead)
{
    return static_cast<std::size_t>(lead) < flags.size() && flags[static_cast<std::size_t>(lead)];
}

// Odd leads (II, aVR, aVF, V2, V4, V6) always carry a pulse; the others only when a
// row is high enough for the pulse not to run into the row above.
bool leadHasPulse(int lead, float rateY, float lineSpace, float pix)
{
    return lead % 2 == 1 || lineSpace / pix >= rateY + kPulseClearanceMm;
}

QRectF leadNameRect(float x, float y, float pix)
{
    return QRectF(x, y, zkECGPath::kPulseWidthMm * pix, zkECGPath::kLeadNameHeight);
}

// The first column's names, a row each, and the long lead's in the row below them.
void drawFirstColumnNames(QPainter& painter, const zkTextAttributes& attributes, const ColumnLayout& layout,
                          int64_t fullLead, float zeroX, float zeroY, float lineSpace, float pix)
{
    const auto nameAt = [&](int row, int64_t lead) {
        attributes.draw(painter, leadNameRect(zeroX, baselineOf(zeroY, static_cast<float>(row), lineSpace), pix),
                        Tolvane::leadName(lead));
    };
    for (int row = 0; row < layout.rowsPerColumn; ++row)
        nameAt(row, row);
    nameAt(layout.rowsPerColumn, fullLead);
}

void addLongLead(QPainterPath& path, const zkECGLeads& ecgs, int64_t fullLead, const ColumnLayout& layout,
                 float zeroX, float pointPerPoint, float zeroY, float rateY, float lineSpace, float pix)
{
    if (!validLead(ecgs, fullLead))
        return;
    const float y = baselineOf(zeroY, static_cast<float>(layout.rowsPerColumn), lineSpace);
    zkECGPath::addCalibrationPulse(path, zeroX, y, rateY, pix);
    addWholeTrace(path, ecgs.lead(static_cast<std::size_t>(fullLead)), zeroX + zkECGPath::kPulseWidthMm * pix,
                  pointPerPoint, y, rateY, pix);
}

QPainterPath buildColumns(const zkECGLeads& ecgs, const ColumnLayout& layout, int64_t fullLead, int32_t ecgFromIndex,
                          float zeroX, float pointPerPoint, float zeroY, float rateY, float lineSpace, float pix)
{
    QPainterPath path;
    if (!usableStep(pointPerPoint))
        return path;
    const std::size_t perColumn = ecgs.length(0) / static_cast<std::size_t>(layout.columns);
    const float columnWidth = static_cast<float>(perColumn) * pointPerPoint;
    const int64_t shown = static_cast<int64_t>(perColumn)
                          - static_cast<int64_t>(std::trunc(zkECGPath::kPulseWidthMm * pix / pointPerPoint));
    const std::size_t from = static_cast<std::size_t>(std::max(ecgFromIndex, 0));
    for (int i = 0; i < kLeads; ++i) {
        const int column = i / layout.rowsPerColumn;
        const float x0 = zeroX + static_cast<float>(column) * columnWidth;
        const float y = baselineOf(zeroY, static_cast<float>(i % layout.rowsPerColumn), lineSpace);
        if (column == 0)
            zkECGPath::addCalibrationPulse(path, x0, y, rateY, pix);
        if (shown > 0)
            addTrace(path, ecgs.lead(static_cast<std::size_t>(i)), from, static_cast<std::size_t>(shown),
                     x0 + zkECGPath::kPulseWidthMm * pix, pointPerPoint, y, rateY, pix);
    }
    addLongLead(path, ecgs, fullLead, layout, zeroX, pointPerPoint, zeroY, rateY, lineSpace, pix);
    return path;
}

QPainterPath buildContinuousColumns(const zkECGLeads& ecgs, const ColumnLayout& layout, int64_t fullLead,
                                    float zeroX, float pointPerPoint, float zeroY, float rateY, float lineSpace,
                                    float pix)
{
    QPainterPath path;
    if (!usableStep(pointPerPoint))
        return path;
    const std::size_t total = ecgs.length(0);
    const std::size_t perColumn = total / static_cast<std::size_t>(layout.columns);
    const float columnWidth = static_cast<float>(perColumn) * pointPerPoint;
    const bool tracesFit = total >= static_cast<std::size_t>(layout.columns);
    for (int i = 0; i < kLeads; ++i) {
        const int column = i / layout.rowsPerColumn;
        const float x0 = zeroX + static_cast<float>(column) * columnWidth;
        const float traceX = x0 + zkECGPath::kPulseWidthMm * pix;
        const float y = baselineOf(zeroY, static_cast<float>(i % layout.rowsPerColumn), lineSpace);
        if (column == 0)
            zkECGPath::addCalibrationPulse(path, x0, y, rateY, pix);
        else
            addVerticalMark(path, traceX, y, y - kColumnMarkMm * pix);
        if (tracesFit)
            addTrace(path, ecgs.lead(static_cast<std::size_t>(i)), static_cast<std::size_t>(column) * perColumn,
                     perColumn, traceX, pointPerPoint, y, rateY, pix);
    }
    addLongLead(path, ecgs, fullLead, layout, zeroX, pointPerPoint, zeroY, rateY, lineSpace, pix);
    return path;
}

// Lines of a grid at i × pix from the rectangle's top and left edges, for the i that
// `take` accepts, up to and including the far edges.
template <typename Take>
QPainterPath gridLines(const QRectF& rect, float pix, Take take)
{
    QPainterPath path;
    if (!(std::isfinite(pix) && pix > 0))
        return path;
    const float x = static_cast<float>(rect.x());
    const float y = static_cast<float>(rect.y());
    const float right = static_cast<float>(rect.x() + rect.width());
    const float bottom = static_cast<float>(rect.y() + rect.height());
    for (int i = 0; i < kMaxGridRows; ++i) {
        const float lineY = y + static_cast<float>(i) * pix;
        if (lineY > bottom)
            break;
        if (take(i)) {
            path.moveTo(x, lineY);
            path.lineTo(right, lineY);
        }
    }
    for (int i = 0; i < kMaxGridColumns; ++i) {
        const float lineX = x + static_cast<float>(i) * pix;
        if (lineX > right)
            break;
        if (take(i)) {
            path.moveTo(lineX, y);
            path.lineTo(lineX, bottom);
        }
    }
    return path;
}

} // namespace

QPainterPath zkECGPath::buildCustomPath(const zkECGLeads& ecgs, float zeroX, float pointPerPoint, float zeroY,
                                        float rateY, float lineSpace, float pix, const std::vector<bool>& customLeads)
{
    QPainterPath path;
    if (!usableStep(pointPerPoint))
        return path;
    int row = 0;
    for (int lead = 0; lead < kLeads; ++lead) {
        if (!flagSet(customLeads, lead))
            continue;
        const float y = baselineOf(zeroY, static_cast<float>(row++), lineSpace);
        if (leadHasPulse(lead, rateY, lineSpace, pix))
            zkECGPath::addCalibrationPulse(path, zeroX, y, rateY, pix);
        addWholeTrace(path, ecgs.lead(static_cast<std::size_t>(lead)), zeroX + kPulseWidthMm * pix, pointPerPoint, y,
                      rateY, pix);
    }
    return path;
}

QPainterPath zkECGPath::build12x1Path(const zkECGLeads& ecgs, float zeroX, float pointPerPoint, float zeroY,
                                      float rateY, float lineSpace, float pix)
{
    return buildCustomPath(ecgs, zeroX, pointPerPoint, zeroY, rateY, lineSpace, pix, kAllLeads);
}

QPainterPath zkECGPath::buildLIMBPath(const zkECGLeads& ecgs, float zeroX, float pointPerPoint, float zeroY,
                                      float rateY, float lineSpace, float pix)
{
    return buildCustomPath(ecgs, zeroX, pointPerPoint, zeroY, rateY, lineSpace, pix, kLimbLeads);
}

void zkECGPath::drawCustomLeadName(QPainter& painter, const zkTextAttributes& attributes, float startX, float startY,
                                   float lineSpace, float pixPermm, const std::vector<bool>& customLeads)
{
    int row = 0;
    for (int lead = 0; lead < kLeads; ++lead) {
        if (!flagSet(customLeads, lead))
            continue;
        const float y = baselineOf(startY, static_cast<float>(row++), lineSpace);
        attributes.draw(painter, leadNameRect(startX, y, pixPermm), Tolvane::leadName(lead));
    }
}

void zkECGPath::draw12x1LeadName(QPainter& painter, const zkTextAttributes& attributes, float startX, float startY,
                                 float lineSpace, float pixPermm)
{
    drawCustomLeadName(painter, attributes, startX, startY, lineSpace, pixPermm, kAllLeads);
}

void zkECGPath::drawLIMBLeadName(QPainter& painter, const zkTextAttributes& attributes, float startX, float startY,
                                 float lineSpace, float pixPermm)
{
    drawCustomLeadName(painter, attributes, startX, startY, lineSpace, pixPermm, kLimbLeads);
}

std::optional<QPainterPath> zkECGPath::build3x4Path(const zkECGLeads& ecgs, int64_t fullLead, int32_t ecgFromIndex,
                                                    float zeroX, float pointPerPoint, float zeroY, float rateY,
                                                    float lineSpace, float pix)
{
    if (ecgs.count() != kLeads)
        return std::nullopt;
    return buildColumns(ecgs, k3x4, fullLead, ecgFromIndex, zeroX, pointPerPoint, zeroY, rateY, lineSpace, pix);
}

QPainterPath zkECGPath::build6x2Path(const zkECGLeads& ecgs, int64_t fullLead, int32_t ecgFromIndex, float zeroX,
                                     float pointPerPoint, float zeroY, float rateY, float lineSpace, float pix)
{
    return buildColumns(ecgs, k6x2, fullLead, ecgFromIndex, zeroX, pointPerPoint, zeroY, rateY, lineSpace, pix);
}

QPainterPath zkECGPath::build3x4ContinuncePath(const zkECGLeads& ecgs, int64_t fullLead, float zeroX,
                                               float pointPerPoint, float zeroY, float rateY, float lineSpace,
                                               float pix)
{
    return buildContinuousColumns(ecgs, k3x4, fullLead, zeroX, pointPerPoint, zeroY, rateY, lineSpace, pix);
}

QPainterPath zkECGPath::build6x2ContinuncePath(const zkECGLeads& ecgs, int64_t fullLead, float zeroX,
                                               float pointPerPoint, float zeroY, float rateY, float lineSpace,
                                               float pix)
{
    return buildContinuousColumns(ecgs, k6x2, fullLead, zeroX, pointPerPoint, zeroY, rateY, lineSpace, pix);
}

void zkECGPath::draw3x4LeadName(QPainter& painter, const zkTextAttributes& attributes, int64_t fullLead, float zeroX,
                                float ecgWidth, float zeroY, float lineSpace, float pix)
{
    drawFirstColumnNames(painter, attributes, k3x4, fullLead, zeroX, zeroY, lineSpace, pix);
    // The later columns name each lead just above the start of its trace.
    for (int lead = 3; lead < kLeads; ++lead) {
        const float x = zeroX + kPulseWidthMm * pix + static_cast<float>(lead / 3) * ecgWidth;
        const float y = baselineOf(zeroY, static_cast<float>(lead % 3), lineSpace) - kPulseWidthMm * pix;
        attributes.draw(painter, leadNameRect(x, y, pix), Tolvane::leadName(lead));
    }
}

void zkECGPath::draw6x2LeadName(QPainter& painter, const zkTextAttributes& attributes, int64_t fullLead, float zeroX,
                                float ecgWidth, float zeroY, float lineSpace, float pix)
{
    drawFirstColumnNames(painter, attributes, k6x2, fullLead, zeroX, zeroY, lineSpace, pix);
    for (int lead = 6; lead < kLeads; ++lead) {
        const float x = zeroX + kPulseWidthMm * pix + ecgWidth;
        const float y = zeroY + static_cast<float>(lead - 6 + 1) * lineSpace - kPulseWidthMm * pix;
        attributes.draw(painter, leadNameRect(x, y, pix), Tolvane::leadName(lead));
    }
}

QPainterPath zkECGPath::build12x1STPath(const zkECGLeads& templates, int16_t posZ, int16_t posJ, int64_t posJms,
                                        float zeroX, float zeroY, float rateY, float pointPerPoint, float lineSpace,
                                        float pixPermm)
{
    QPainterPath path;
    if (!usableStep(pointPerPoint))
        return path;
    const std::size_t rows = std::min<std::size_t>(templates.count(), kLeads);
    const double marks[] = {static_cast<double>(posZ), static_cast<double>(posJ), static_cast<double>(posJms)};
    for (std::size_t u = 0; u < rows; ++u) {
        const float y = baselineOf(zeroY, static_cast<float>(u), lineSpace);
        addWholeTrace(path, templates.lead(u), zeroX, pointPerPoint, y, rateY, pixPermm);
        for (double mark : marks) {
            const float x = static_cast<float>(zeroX + mark * pointPerPoint);
            addVerticalMark(path, x, y - kSTMarkHalfMm * pixPermm, y + kSTMarkHalfMm * pixPermm);
        }
    }
    return path;
}

QString zkECGPath::stValueText(float uv, uint64_t uvsUnit)
{
    if (uvsUnit == kSTUnitMillimetre)
        return DecimalText::of(uv * 10.0 / 1000.0, 1);
    return DecimalText::of(uv / 1000.0, 2);
}

QString zkECGPath::stUnitText(uint64_t uvsUnit)
{
    return uvsUnit == kSTUnitMillimetre ? QStringLiteral("mm") : QStringLiteral("mV");
}

// The slope in the level's unit: mm/s beside a level in mm.
QString zkECGPath::stSlopeText(float slope, uint64_t uvsUnit)
{
    return DecimalText::of(static_cast<double>(uvsUnit == kSTUnitMillimetre ? slope * 10.0f : slope), 2);
}

QString zkECGPath::stSlopeUnitText(uint64_t uvsUnit)
{
    return uvsUnit == kSTUnitMillimetre ? QStringLiteral("mm/s") : QStringLiteral("mV/s");
}

QRectF zkECGPath::stValueBounds(const zkTextAttributes& valueFont, const zkTextAttributes& unitFont, float uv,
                                uint64_t uvsUnit, float slope, float zeroX, float zeroY, float width)
{
    const QFontMetricsF values(valueFont.font());
    const QFontMetricsF units(unitFont.font());
    const qreal valueRight = zeroX + width - kSTValueGap;
    const qreal valueLeft = valueRight - std::max(values.horizontalAdvance(stValueText(uv, uvsUnit)),
                                                  values.horizontalAdvance(stSlopeText(slope, uvsUnit)));
    const qreal unitRight = zeroX + width - kSTUnitWidth +
                            std::max(units.horizontalAdvance(stUnitText(uvsUnit)),
                                     units.horizontalAdvance(stSlopeUnitText(uvsUnit)));
    const qreal bottom = zeroY + kSTSlopeTop + std::max(values.height(), units.height());
    return QRectF(QPointF(std::min(valueLeft, qreal(zeroX)), zeroY + kSTValueTop), QPointF(unitRight, bottom));
}

float zkECGPath::stValueWidth(const zkTextAttributes& valueFont, float uv, uint64_t uvsUnit, float slope)
{
    const QFontMetricsF values(valueFont.font());
    const qreal widest = std::max(values.horizontalAdvance(stValueText(uv, uvsUnit)),
                                  values.horizontalAdvance(stSlopeText(slope, uvsUnit)));
    return kSTValueGap + float(std::ceil(widest));
}

void zkECGPath::draw12x1STValue(QPainter& painter, const zkTextAttributes& valueFont, const zkTextAttributes& unitFont,
                                std::span<const float> uvs, uint64_t uvsUnit, std::span<const float> slopes,
                                float zeroX, float zeroY, float width, float lineSpace)
{
    const float valueWidth = width - kSTValueGap;
    const float unitX = zeroX + width - kSTUnitWidth;
    const float half = lineSpace / 2;
    for (std::size_t k = 0; k < uvs.size(); ++k) {
        const float y = zeroY + static_cast<float>(k) * lineSpace;
        valueFont.draw(painter, QRectF(zeroX, y + kSTValueTop, valueWidth, half), stValueText(uvs[k], uvsUnit));
        unitFont.draw(painter, QRectF(unitX, y + kSTValueTop, kSTUnitWidth, half), stUnitText(uvsUnit));
        if (k >= slopes.size())
            continue;
        valueFont.draw(painter, QRectF(zeroX, y + kSTSlopeTop, valueWidth, half), stSlopeText(slopes[k], uvsUnit));
        // "mm/s" is a little wider than its column: it runs on into the margin, whole.
        const QString unit = stSlopeUnitText(uvsUnit);
        const float unitWidth = std::max(kSTUnitWidth, float(QFontMetricsF(unitFont.font()).horizontalAdvance(unit)) + 2);
        unitFont.draw(painter, QRectF(unitX, y + kSTSlopeTop, unitWidth, half), unit);
    }
}

QPainterPath zkECGPath::buildBg_mmLinesIn(const QRectF& rect, float pix)
{
    return gridLines(rect, pix, [](int i) { return i % 5 != 0; });
}

QPainterPath zkECGPath::buildBg_5mmLinesIn(const QRectF& rect, float pix)
{
    return gridLines(rect, pix, [](int i) { return i % 5 == 0 && i % 10 != 0; });
}

QPainterPath zkECGPath::buildBg_10mmLinesIn(const QRectF& rect, float pix)
{
    return gridLines(rect, pix, [](int i) { return i % 10 == 0; });
}

void zkECGPath::addCalibrationPulse(QPainterPath& path, float x0, float baseline, float rateY, float pix)
{
    const float top = baseline - rateY * pix;
    path.moveTo(x0, baseline);
    path.lineTo(x0 + kPulseFootMm * pix, baseline);
    path.lineTo(x0 + kPulseFootMm * pix, top);
    path.lineTo(x0 + kPulseTopEndMm * pix, top);
    path.lineTo(x0 + kPulseTopEndMm * pix, baseline);
    path.lineTo(x0 + kPulseWidthMm * pix, baseline);
    endPiece(path);
}

QPainterPath zkECGPath::buildOneLineECG(const zkECGLead& ecg, float zeroX, float pointPerPoint, float middleY,
                                        float rateY, float pix)
{
    QPainterPath path;
    addWholeTrace(path, ecg, zeroX, pointPerPoint, middleY, rateY, pix);
    if (ecg.empty())
        endPiece(path);
    return path;
}

} // namespace corvana
