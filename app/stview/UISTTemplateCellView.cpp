/*
 * Draws one lead's resting template with the current one moved onto it at Z, and keeps the level
 * and slope texts beside them. Nearly everything rests on drawing(), which works out from the
 * stored values what can be shown; layout, paths, range and painting each ask it anew, so they
 * agree as long as no setter runs between them. The template and rate setters request a redraw,
 * while those for positions, paper and speed only store, so they count on one of the former to
 * follow. Texts are coloured at once but measured and placed in the queued layout pass.
 */
#include "app/stview/UISTTemplateCellView.h"

#include "app/stview/STDisplaySettings.h"
#include "app/stview/STTraceGeometry.h"
#include "app/stview/STViewLog.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/StandardTextLabel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QRegion>

#include <algorithm>

namespace corvana {

namespace {

// The column widths and the row gap are design values multiplied by the scale where they are used.
// The trace width is taken as it is, both for the pen and for the margin in traceBand.
constexpr float kTraceWidth = 3;
constexpr float kCaptionWidth = 48;
constexpr float kValueWidth = 76;
constexpr float kUnitWidth = 65;
constexpr float kUnitGap = 8;
constexpr float kRowGap = 3;

int textWidth(const QLabel* label)
{
    return QFontMetrics(label->font()).horizontalAdvance(label->text());
}

// One column of both rows: its design width, or what the wider text needs when the rounded font
// outgrows it at small scales.
int columnWidth(qreal designWidth, const QLabel* lvl, const QLabel* slp, int padding = 0)
{
    // The padding is added to the text only, not to the design width: 48 with texts of 44 and 46
    // and a padding of 7 gives 53.
    return std::max(qRound(designWidth), std::max(textWidth(lvl), textWidth(slp)) + padding);
}

} // namespace

UISTTemplateCellView::UISTTemplateCellView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , exceptionSTColor_(STDisplaySettings::exceptionColor())
    , normalTextColor_(STDisplaySettings::normalTextColor())
    , pixPermm_(11 * scale)
    , middle_(float(frame.height()) / 2)
    , scale_(scale)
{
    setGeometry(widgetRect(frame));
    setAttribute(Qt::WA_TranslucentBackground);
    const float w = float(frame.width());
    const QFont font = StandardFonts::font(StandardFonts::Face::Helvetica, 26 * scale);
    const auto label = [&](const QRectF& rect, Qt::Alignment alignment, const QString& text) {
        QLabel* made = makeStandardTextLabel(this, rect, "294559", text, alignment, font);
        made->setVisible(false);
        return made;
    };
    // A row is never lower than its font. At scale 1 a font 30 high gives rows of 30, and the
    // slope row starts at 10 + 30 + 3 = 43.
    const qreal row = std::max<qreal>(28 * scale, QFontMetrics(font).height());
    const qreal slpTop = 10 * scale + row + kRowGap * scale;
    nameLabel_ = label(QRectF(10 * scale, 10 * scale, 8 * pixPermm_, row), Qt::AlignLeft | Qt::AlignVCenter, {});
    // The half-width x is only a start: placeLabels later sets x and width, while y and height
    // stay as given here.
    lvlLabel_ = label(QRectF(w / 2, 10 * scale, kCaptionWidth * scale, row), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("LVL"));
    lvlValueLabel_ = label(QRectF(w / 2, 10 * scale, kValueWidth * scale, row), Qt::AlignRight | Qt::AlignVCenter,
                           QStringLiteral("--"));
    lvlUnitLabel_ = label(QRectF(w / 2, 10 * scale, kUnitWidth * scale, row), Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral("mV"));
    slpLabel_ = label(QRectF(w / 2, slpTop, kCaptionWidth * scale, row), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("SLP"));
    slpValueLabel_ = label(QRectF(w / 2, slpTop, kValueWidth * scale, row), Qt::AlignRight | Qt::AlignVCenter,
                           QStringLiteral("--"));
    slpUnitLabel_ = label(QRectF(w / 2, slpTop, kUnitWidth * scale, row), Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral("mV/s"));
}

void UISTTemplateCellView::setLeadName(const QString& name)
{
    leadName_ = name;
    // The new name's width is measured in the next layout pass, which this setter does not
    // request.
    nameLabel_->setText(name);
}

void UISTTemplateCellView::setStaticTemplatesArray(const STTemplate& samples)
{
    staticTemplatesArray_ = samples;
    setNeedsDisplay();
}

void UISTTemplateCellView::setShowingTemplatesArray(const STTemplate& samples)
{
    showingTemplatesArray_ = samples;
    setNeedsDisplay();
}

void UISTTemplateCellView::setRateECG(float rate)
{
    rateECG_ = rate;
    // A rate of 0 blanks the two numbers. They come back with the next level and slope, not with
    // the next rate.
    if (rate == 0) {
        lvlValueLabel_->setText(QString());
        slpValueLabel_->setText(QString());
    }
    setNeedsDisplay();
}

void UISTTemplateCellView::setShowingSTuv(int16_t uv)
{
    showingSTuv_ = uv;
    // Read afresh for each value, so a changed unit or limit shows from the next level on.
    const STDisplaySettings settings = STDisplaySettings::current();
    // Microvolts to millivolts: -120 becomes -0.12, the form both the limit test and the text
    // take.
    const float mv = float(uv) / 1000.0f;
    setIsSTNormal(!settings.isAbnormal(mv));
    lvlUnitLabel_->setText(settings.unitText());
    lvlValueLabel_->setText(settings.valueText(mv));
}

void UISTTemplateCellView::setShowingSTslope(float slope)
{
    showingSTslope_ = slope;
    // The slope must be stored before this call, as refresh picks the slope row's colour from its
    // sign.
    refresh();
    const STDisplaySettings settings = STDisplaySettings::current();
    slpUnitLabel_->setText(settings.slopeUnitText());
    slpValueLabel_->setText(settings.valueText(slope));
}

void UISTTemplateCellView::setIsSTNormal(bool normal)
{
    isSTNormal_ = normal;
    // The colour is kept, so a later refresh for the slope alone repaints the level row the same
    // way.
    stColor_ = normal ? normalTextColor_ : exceptionSTColor_;
    refresh();
}

// Shows every label without asking whether a trace can be drawn. A layout pass that follows hides
// them again if it cannot.
void UISTTemplateCellView::refresh()
{
    for (QLabel* label : levelLabels()) {
        // Before the first level there is no level colour: the labels keep theirs.
        if (stColor_)
            palette::setTextColor(label, *stColor_);
        label->setVisible(true);
    }
    palette::setTextColor(nameLabel_, normalTextColor_);
    nameLabel_->setVisible(true);
    // Only the sign counts for the slope: zero and above take the normal colour, whatever the
    // level row shows.
    const QColor slopeColor = showingSTslope_ < 0 ? exceptionSTColor_ : normalTextColor_;
    for (QLabel* label : slopeLabels()) {
        palette::setTextColor(label, slopeColor);
        label->setVisible(true);
    }
}

void UISTTemplateCellView::empty()
{
    // The stored level colour is untouched, so the next refresh brings it back.
    for (QLabel* label : levelLabels() + slopeLabels())
        palette::setTextColor(label, normalTextColor_);
}

STTraceGeometry UISTTemplateCellView::geometry() const
{
    // Built on each call from the current members, so no cached geometry has to be renewed when a
    // setter changes one of them.
    return STTraceGeometry(pixPermm_, speedX_, rateY_, rateECG_);
}

UISTTemplateCellView::Drawing UISTTemplateCellView::drawing() const
{
    Drawing result;
    const STTraceGeometry geo = geometry();
    // Without a resting template nothing is shown, even if a current one is set.
    if (staticTemplatesArray_.isEmpty() || !geo.isDrawable())
        return result;
    result.visible = true;
    result.pointsPerSample = geo.pointsPerSample();
    // Centred by the resting template's length alone. The current trace starts at the same x0, so
    // equal sample indexes lie above each other. The right end mirrors the left: a width of 400
    // and an x0 of 20 give an x1 of 380.
    result.x0 = geo.centredX0(float(width()), staticTemplatesArray_.size());
    result.x1 = float(width()) - result.x0;
    if (showingTemplatesArray_.isEmpty())
        return result;
    // Both templates need a sample at Z, as the shift is the difference of the two. If either
    // lacks it, the resting trace remains and the current one and the marks are left out.
    const auto current = STLists::sampleAt(showingTemplatesArray_, posZ_);
    const auto resting = STLists::sampleAt(staticTemplatesArray_, posZ_);
    if (!current || !resting) {
        result.zOutside = true;
        return result;
    }
    result.currentShift = geo.height(float(*current - *resting));
    // An index of 0 gets no mark, though a Z of 0 still aligns the traces on the first sample.
    if (posZ_ > 0)
        result.marks.append(geo.xOf(result.x0, posZ_));
    if (posJ_ > 0)
        result.marks.append(geo.xOf(result.x0, posJ_));
    // Placed from the offset, J and the sample rate together, so a new J or rate moves this mark
    // too.
    if (posJms_ > 0)
        result.marks.append(geo.xOf(result.x0, STTraceGeometry::jmsIndex(posJms_, posJ_, rateECG_)));
    return result;
}

void UISTTemplateCellView::setNeedsDisplay()
{
    update();
    if (layoutPending_)
        return;
    // Several requests before the event loop runs share one queued call, which then sees the
    // values of all the setters.
    layoutPending_ = true;
    QMetaObject::invokeMethod(this, &UISTTemplateCellView::layoutIfNeeded, Qt::QueuedConnection);
}

void UISTTemplateCellView::layoutIfNeeded()
{
    // A direct call may have done the work already; the queued one then finds the flag down and
    // leaves.
    if (!layoutPending_)
        return;
    layoutPending_ = false;
    const Drawing now = drawing();
    for (QLabel* label : labels())
        label->setVisible(now.visible);
    if (now.visible)
        placeLabels(now);
}

void UISTTemplateCellView::placeLabels(const Drawing& drawing)
{
    const auto place = [](QLabel* label, float x, int width) {
        label->setGeometry(qRound(x), label->y(), width, label->height());
    };
    // Cut at the cell's right edge, so a long name does not reach past it.
    place(nameLabel_, drawing.x0, std::min(textWidth(nameLabel_), width() - qRound(drawing.x0)));
    // A blank keeps a caption off a long right-aligned value.
    const int blank = QFontMetrics(lvlLabel_->font()).horizontalAdvance(QLatin1Char(' '));
    const int caption = columnWidth(kCaptionWidth * scale_, lvlLabel_, slpLabel_, blank);
    const int value = columnWidth(kValueWidth * scale_, lvlValueLabel_, slpValueLabel_);
    const int unit = columnWidth(kUnitWidth * scale_, lvlUnitLabel_, slpUnitLabel_);
    // Columns are set from the right end inwards. With an x1 of 400 and widths of 48, 76 and 65,
    // the caption starts at 203, the value runs from 251 to 327 and the unit from 335 to 400,
    // which leaves the gap of 8 between value and unit.
    const float g = drawing.x1 - float(caption + value + unit) - kUnitGap;
    for (QLabel* label : {lvlLabel_, slpLabel_})
        place(label, g, caption);
    for (QLabel* label : {lvlValueLabel_, slpValueLabel_})
        place(label, g + float(caption), value);
    for (QLabel* label : {lvlUnitLabel_, slpUnitLabel_})
        place(label, drawing.x1 - float(unit), unit);
}

UISTTemplateCellView::Traces UISTTemplateCellView::traces() const
{
    Traces made;
    const Drawing now = drawing();
    if (!now.visible)
        return made;
    const STTraceGeometry geo = geometry();
    made.resting = geo.polyline(staticTemplatesArray_, now.x0, middle_);
    // No shift means no current template or no sample at Z; the current path and the marks then
    // stay empty.
    if (!now.currentShift)
        return made;
    made.current = geo.polyline(showingTemplatesArray_, now.x0, middle_, *now.currentShift);
    // Marks shrink with a scale smaller than the usual one, as the traces do.
    const float markHalf = STTraceFit::markHalfMm(kMarkHalfLengthMm, rateY_);
    for (float x : now.marks)
        made.marks.addPath(geo.tick(x, middle_, markHalf));
    return made;
}

std::optional<STTraceFit::Range> UISTTemplateCellView::drawnRange() const
{
    const Drawing now = drawing();
    if (!now.visible)
        return std::nullopt;
    // Safe to dereference, as a visible drawing implies a resting template with samples.
    const auto [lowest, highest] = std::minmax_element(staticTemplatesArray_.begin(), staticTemplatesArray_.end());
    STTraceFit::Range range{float(*lowest), float(*highest)};
    // A shift is present only when both templates have a sample at Z, so the two lookups below
    // cannot come back empty. The difference is taken the other way round than in drawing(), as
    // here it is added to the samples themselves.
    if (now.currentShift && !showingTemplatesArray_.isEmpty()) {
        // The current trace is drawn moved by its difference to the resting one at Z.
        const float shift = float(*STLists::sampleAt(staticTemplatesArray_, posZ_)) -
                            float(*STLists::sampleAt(showingTemplatesArray_, posZ_));
        const auto [low, high] = std::minmax_element(showingTemplatesArray_.begin(), showingTemplatesArray_.end());
        // With 100 resting and 150 current at Z the shift is -50: a current span of -200 to 900
        // counts as -250 to 850, and a resting span of -100 to 800 widens to that.
        range.lowest = std::min(range.lowest, float(*low) + shift);
        range.highest = std::max(range.highest, float(*high) + shift);
    }
    return range;
}

QRectF UISTTemplateCellView::traceBand() const
{
    // QRect's bottom is the last row inside, hence the 1. A slope label at 43 with height 30 gives
    // a top of 76; in a cell 200 high the band ends at 197. A cell too low for its texts gives
    // height 0, not a negative one.
    const qreal top = slpLabel_->geometry().bottom() + 1 + kTraceWidth;
    const qreal bottom = height() - kTraceWidth;
    return QRectF(0, top, width(), std::max<qreal>(0, bottom - top));
}

QRegion UISTTemplateCellView::traceRegion() const
{
    // The texts keep a clear spot: no trace runs through them.
    QRegion region(rect());
    for (const QLabel* label : labels()) {
        // Blanked values cut no hole. isHidden looks at the label's own state, so a hidden parent
        // does not change the region.
        if (!label->isHidden() && !label->text().isEmpty())
            region -= label->geometry();
    }
    return region;
}

void UISTTemplateCellView::paintEvent(QPaintEvent*)
{
    // Z outside a template is logged on each paint, and the resting trace is still drawn.
    const Drawing now = drawing();
    if (now.zOutside)
        qCInfo(lcSTView) << kArrayOutLog;
    const Traces made = traces();
    if (made.resting.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRegion(traceRegion());
    // The order sets what lies on top: the current trace covers the resting one, and the marks
    // cover both.
    painter.setPen(QPen(palette::hex("4c84e6"), kTraceWidth));
    painter.drawPath(made.resting);
    const QColor ink = palette::hex("1d2023");
    painter.setPen(QPen(ink, kTraceWidth));
    painter.drawPath(made.current);
    painter.setPen(QPen(ink, 2));
    painter.drawPath(made.marks);
}

QList<QLabel*> UISTTemplateCellView::labels() const
{
    return QList<QLabel*>{nameLabel_} + levelLabels() + slopeLabels();
}

// The level and slope rows are kept as separate lists because each is coloured by its own rule.
QList<QLabel*> UISTTemplateCellView::levelLabels() const
{
    return {lvlLabel_, lvlValueLabel_, lvlUnitLabel_};
}

QList<QLabel*> UISTTemplateCellView::slopeLabels() const
{
    return {slpLabel_, slpValueLabel_, slpUnitLabel_};
}

} // namespace corvana
