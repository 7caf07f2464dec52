/*
 * Shows one lead large: its resting template, the current template moved to the same level at Z,
 * marks for Z, J and J+ms, and two rows of level and slope. Setters store the new values under
 * drawing_mutex, then refresh the labels, request a repaint or both. paintEvent() takes the same
 * lock and has computeDrawing() work out what to show before it draws. The resting reference is
 * read from the bound test once and kept until another call of setCurrentStressTest(). Private
 * helpers take no lock themselves and rely on the caller to hold it.
 */
#include "app/stview/UISTMainSingleLeadView.h"

#include "app/settings/UnitFormatter.h"
#include "app/stview/STCaptionLabel.h"
#include "app/stview/STDisplaySettings.h"
#include "app/stview/STPaper.h"
#include "app/stview/STTraceGeometry.h"
#include "app/stview/STViewLog.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/StandardTextLabel.h"
#include "ecgtools/realtime/UIECGBackgroundView.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace corvana {

namespace {

constexpr float kTickHalfLengthMm = 2.5f;
constexpr float kMarkTextGapMm = 5;
constexpr float kMiddleMarginMm = 5;
constexpr float kDotSize = 12;
// The width of a blank in the captions, which leave gaps of blanks for the numbers.
constexpr float kCaptionBlankWidth = 10.5f;

// "Rest: LVL    mV     SLP     mV/s", the blanks leaving room for the numbers.
QString caption(const QString& prefix, bool mm)
{
    const QString unit = mm ? QStringLiteral("mm") : QStringLiteral("mV");
    // The value labels lie over these gaps. At scale 1, 20 blanks of 10.5 are 210 wide, enough for
    // a value box of 190; 18 blanks give 189.
    const int levelGap = mm ? 18 : 20;
    const int slopeGap = mm ? 19 : 21;
    return prefix + QStringLiteral("LVL") + QString(levelGap, u' ') + unit + QString(5, u' ') + QStringLiteral("SLP")
        + QString(slopeGap, u' ') + unit + QStringLiteral("/s");
}

} // namespace

UISTMainSingleLeadView::UISTMainSingleLeadView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
    , space_(30 * scale)
    , normalRestColor_(palette::hex("4b83e6"))
    , normalCurColor_(palette::hex("294559"))
    , exceptionColor_(palette::hex("ec6075"))
    , pixPermm_(30.67f * scale)
{
    setGeometry(widgetRect(frame));
    STPaper::makeCard(this, 16 * scale);
    const float w = float(frame.width());
    const float h = float(frame.height());
    // Upper and lower y limits handed to the polyline of the current trace; the resting trace is
    // drawn without them.
    maxVisable_ = h - 2 * space_;
    minVisable_ = space_;
    bgView_ = STPaper::make(this, QRectF(space_, space_, w - 2 * space_, h - 2 * space_), pixPermm_);
    // Positions are written for scale 1 and multiplied here.
    const auto s = [scale](qreal x, qreal y, qreal width, qreal height) {
        return QRectF(x * scale, y * scale, width * scale, height * scale);
    };
    nameLabel_ = makeStandardTextLabel(this, s(60, 70, 300, 70), "294559", QStringLiteral("--"),
                                       Qt::AlignLeft | Qt::AlignVCenter, StandardFonts::semiBold(60 * scale));
    const QRectF restFrame(0, 70 * scale, w - 164 * scale, 34 * scale);
    const auto makeCaption = [&](const QRectF& rect) {
        auto* label = new STCaptionLabel(kCaptionBlankWidth * scale, this);
        label->setGeometry(widgetRect(rect));
        label->setFont(StandardFonts::regular(30 * scale));
        palette::setTextColor(label, normalCurColor_);
        return label;
    };
    restLabel_ = makeCaption(restFrame);
    curLabel_ = makeCaption(restFrame.translated(0, restFrame.height() + 60 * scale));
    const QFont valueFont = StandardFonts::semiBold(54 * scale);
    const auto value = [&](const QRectF& rect, const char* color) {
        return makeStandardTextLabel(this, rect, color, QStringLiteral("--"), Qt::AlignRight | Qt::AlignVCenter,
                                     valueFont);
    };
    // The value boxes are higher than the captions, so the rows are matched by their centres:
    // before scaling, 90 and 180 here against 87 and 181 for the captions. Change both when moving
    // a row.
    const QRectF restLvl = s(671, 60, 190, 60);
    const QRectF curLvl = restLvl.translated(0, restLvl.height() + space_);
    restLvlVolueLabel_ = value(restLvl, "4b83e6");
    restSlpValueLabel_ = value(QRectF(1020 * scale, restLvl.y(), restLvl.width(), restLvl.height()), "4b83e6");
    curLvlVolueLabel_ = value(curLvl, "294559");
    curSlpVolueLabel_ = value(QRectF(1020 * scale, curLvl.y(), curLvl.width(), curLvl.height()), "294559");
}

void UISTMainSingleLeadView::setCurrentStressTest(StressTest* test)
{
    {
        std::scoped_lock lock(drawing_mutex);
        // Has to be set before resetValues(), which reads the new resting reference from it.
        currentStressTest_ = test;
        resetValues();
        // A bound resting reference shows at once, before the first second arrives.
        if (reference_->lead(currentLead_))
            fillRestingRow(STDisplaySettings::current());
    }
    update();
}

// Brings the view back to what it shows before the first second, so nothing of the former test
// remains. The reference must be dropped first, because fetchReferenceIfMissing() leaves an
// existing one alone.
void UISTMainSingleLeadView::resetValues()
{
    reference_.reset();
    nameLabel_->setText(Tolvane::leadName(currentLead_));
    for (QLabel* label : {restLvlVolueLabel_, restSlpValueLabel_, curLvlVolueLabel_, curSlpVolueLabel_})
        label->setText(QStringLiteral("--"));
    showingTemplatesArray_.clear();
    showingSTuvsArray_.clear();
    showingSTslopesArray_.clear();
    // Below 1 a position counts as not given, and computeDrawing() then uses the resting position
    // of lead I.
    posZ_ = posJ_ = posJms_ = -1;
    fetchReferenceIfMissing();
}

// After this call reference_ holds a value, even if the test has no resting result; code that
// dereferences it relies on this having run.
void UISTMainSingleLeadView::fetchReferenceIfMissing()
{
    if (!reference_)
        reference_ = STRestingReference::fromTest(currentStressTest_);
}

void UISTMainSingleLeadView::setCurrentLead(int64_t lead)
{
    if (lead == currentLead_)
        return;
    if (!STLists::isLead(lead)) {
        qCWarning(lcSTView, "UISTMainSingleLeadView: lead %lld is no single lead.", static_cast<long long>(lead));
        return;
    }
    {
        std::scoped_lock lock(drawing_mutex);
        currentLead_ = lead;
        refreshLabels();
    }
    update();
}

// Refuses a list that does not hold twelve templates or whose first one is too short, and the
// templates shown before then stay. The level and slope setters differ: they replace what they
// hold and touch only the labels, while this one asks for a repaint.
void UISTMainSingleLeadView::setShowingTemplatesArray(const STTemplates& templates)
{
    if (templates.size() != STLists::kLeads) {
        qCInfo(lcSTView) << "Debug here.";
        return;
    }
    if (templates.first().size() < kMinimumTemplateLength) {
        qCInfo(lcSTView) << "Debug here .";
        return;
    }
    {
        std::scoped_lock lock(drawing_mutex);
        showingTemplatesArray_ = templates;
    }
    update();
}

void UISTMainSingleLeadView::setShowingSTuvsArray(const STLevels& levels)
{
    std::scoped_lock lock(drawing_mutex);
    showingSTuvsArray_ = STLists::twelveOrNone(levels, "UISTMainSingleLeadView");
    refreshLabels();
}

void UISTMainSingleLeadView::setShowingSTslopesArray(const STSlopes& slopes)
{
    std::scoped_lock lock(drawing_mutex);
    showingSTslopesArray_ = STLists::twelveOrNone(slopes, "UISTMainSingleLeadView");
    refreshLabels();
}

void UISTMainSingleLeadView::setPixPermm(float pixPermm)
{
    {
        // Paper and trace change their scale under one lock, so a paint cannot use a new grid with
        // old trace measures.
        std::scoped_lock lock(drawing_mutex);
        pixPermm_ = pixPermm;
        bgView_->setPixPermm(pixPermm);
    }
    update();
}

// Returns a copy made under the lock, which the caller may go on using after later changes. The
// next two getters work the same way.
STTemplates UISTMainSingleLeadView::showingTemplatesArray() const
{
    std::scoped_lock lock(drawing_mutex);
    return showingTemplatesArray_;
}

STLevels UISTMainSingleLeadView::showingSTuvsArray() const
{
    std::scoped_lock lock(drawing_mutex);
    return showingSTuvsArray_;
}

STSlopes UISTMainSingleLeadView::showingSTslopesArray() const
{
    std::scoped_lock lock(drawing_mutex);
    return showingSTslopesArray_;
}

// Rewrites both rows from the stored values; the caller holds drawing_mutex. Only the levels take
// the warning colour, the slopes keep theirs.
void UISTMainSingleLeadView::refreshLabels()
{
    fetchReferenceIfMissing();
    const STDisplaySettings settings = STDisplaySettings::current();
    const bool mm = settings.stUnit() == kSTUnitMm;
    nameLabel_->setText(Tolvane::leadName(currentLead_));
    // Without a resting reference the resting row reads 0, as the current one does without levels.
    const float restMv = fillRestingRow(settings);
    palette::setTextColor(restLvlVolueLabel_, settings.isAbnormal(restMv) ? exceptionColor_ : normalRestColor_);
    // Levels are stored in microvolts and shown from millivolts: 150 becomes 0.15. Slopes are
    // passed on as they are.
    const float mv = float(STLists::entry(showingSTuvsArray_, currentLead_).value_or(0)) / 1000.0f;
    const float slope = STLists::entry(showingSTslopesArray_, currentLead_).value_or(0.0f);
    curLabel_->setText(caption(QStringLiteral("Cur:  "), mm));
    curLvlVolueLabel_->setText(settings.valueText(mv));
    curSlpVolueLabel_->setText(settings.valueText(slope));
    palette::setTextColor(curLvlVolueLabel_, settings.isAbnormal(mv) ? exceptionColor_ : normalCurColor_);
}

// Needs reference_ to be set. Returns the level in mV so that refreshLabels() can choose the
// colour without looking it up again.
float UISTMainSingleLeadView::fillRestingRow(const STDisplaySettings& settings)
{
    const STRestingReference::Lead* rest = reference_->lead(currentLead_);
    const float mv = rest ? float(rest->uv) / 1000.0f : 0.0f;
    restLabel_->setText(caption(QStringLiteral("Rest: "), settings.stUnit() == kSTUnitMm));
    restLvlVolueLabel_->setText(settings.valueText(mv));
    restSlpValueLabel_->setText(settings.valueText(rest ? rest->slope : 0.0f));
    return mv;
}

// Built anew on each call, so it follows the present scale, speed and rate. Inside this class the
// name hides QWidget::geometry().
STTraceGeometry UISTMainSingleLeadView::geometry() const
{
    return STTraceGeometry(pixPermm_, speedX_, rateY_, reference_ ? reference_->rate() : 0.0f);
}

// The pointer leads into showingTemplatesArray_, so it may be used only while the lock is held and
// the list is unchanged. Null stands for no templates, no valid lead or an empty template.
const STTemplate* UISTMainSingleLeadView::currentTemplate() const
{
    if (showingTemplatesArray_.size() != STLists::kLeads || !STLists::isLead(currentLead_))
        return nullptr;
    const STTemplate& samples = showingTemplatesArray_[currentLead_];
    return samples.isEmpty() ? nullptr : &samples;
}

// Finds the y of the zero level that centres the resting and current traces together in the panel.
// Without a test or a resting level it is simply half the height. reference_ must have been
// fetched.
float UISTMainSingleLeadView::cMiddle() const
{
    const float h = float(height());
    if (!currentStressTest_ || !reference_->hasLevel())
        return h / 2;
    // Starting at 0 keeps the zero level inside the range even if all samples are negative. lo has
    // no such bound, and it stays infinite only when there are no samples at all.
    float hi = 0;
    float lo = std::numeric_limits<float>::infinity();
    const auto widen = [&](const STTemplate& samples) {
        for (int16_t v : samples) {
            hi = std::max(hi, float(v));
            lo = std::min(lo, float(v));
        }
    };
    widen(reference_->templateOf(currentLead_));
    if (const STTemplate* current = currentTemplate())
        widen(*current);
    if (std::isinf(lo))
        lo = 0;
    const STTraceGeometry geo = geometry();
    // The free height is split evenly above and below. With h = 600, a highest point 200 above
    // zero and a full range of 300, the middle is 200 + 150 = 350, so the peak is at 150 and the
    // lowest point at 450.
    float middle = geo.height(hi) + (h - geo.height(hi - lo)) / 2;
    // Keeps the zero level at least 5 mm from the top and the bottom. In a panel lower than 10 mm
    // both cannot hold, and the bottom limit, applied last, wins.
    middle = std::max(middle, kMiddleMarginMm * pixPermm_);
    middle = std::min(middle, h - kMiddleMarginMm * pixPermm_);
    return middle;
}

UISTMainSingleLeadView::Drawing UISTMainSingleLeadView::drawing()
{
    std::scoped_lock lock(drawing_mutex);
    return computeDrawing();
}

// Works out everything the paint needs without drawing. The caller must hold the lock, which is
// why drawing() takes it and paintEvent(), already holding it, calls this directly.
UISTMainSingleLeadView::Drawing UISTMainSingleLeadView::computeDrawing()
{
    fetchReferenceIfMissing();
    Drawing result;
    const STTraceGeometry geo = geometry();
    const STRestingReference::Lead* rest = reference_->lead(currentLead_);
    const STTemplate* current = currentTemplate();
    // Both Z points come from outside; one that misses its template leaves that trace unaligned
    // rather than reading past it.
    const std::optional<int16_t> currentZ = current ? STLists::sampleAt(*current, posZ_) : std::nullopt;
    const float currentAtZ = float(currentZ.value_or(0));
    const std::optional<int16_t> restZ = rest ? STLists::sampleAt(rest->samples, rest->z) : std::nullopt;
    if (current && !currentZ)
        qCWarning(lcSTView, "UISTMainSingleLeadView: Z %d lies outside the current template.", int(posZ_));
    if (rest && !rest->samples.isEmpty() && !restZ)
        qCWarning(lcSTView, "UISTMainSingleLeadView: resting Z %d lies outside its template.", int(rest->z));
    // Shifts the current trace down by the difference at Z, so both traces meet there: 120 in the
    // current and 20 in the resting template move it by the height of 100. Without a resting
    // sample, the current Z lands on the zero level.
    result.reviseY = geo.height(currentAtZ - float(restZ.value_or(0)));
    result.middle = cMiddle();
    result.pointsPerSample = geo.pointsPerSample();
    if (!geo.isDrawable())
        return result;
    result.drawsRest = rest != nullptr;
    // A current template without a sample at Z is left out altogether, since it could not be lined
    // up.
    result.drawsCurrent = currentZ.has_value();
    // Both traces start at the same x0, centred by the length of the current template if there is
    // one, else of the resting one.
    const qsizetype n = current ? current->size() : (rest ? rest->samples.size() : 0);
    result.x0 = geo.centredX0(float(width()), n);
    const STRestingReference::Lead* leadI = reference_->leadI();
    result.drawsMarks = reference_->hasResult() && leadI;
    if (!result.drawsMarks)
        return result;
    if (posZ_ >= 1 && currentZ) {
        // The dot needs the same shift as the trace, or it would float off the curve.
        result.zDot = QPointF(geo.xOf(result.x0, posZ_), geo.yOf(currentAtZ, result.middle) + result.reviseY);
    } else {
        const auto restingAtZ = rest ? STLists::sampleAt(rest->samples, leadI->z) : std::nullopt;
        // The dot sits on the resting curve only while no current template is there. Otherwise it
        // goes to the zero level.
        const float y = !current && restingAtZ ? geo.yOf(*restingAtZ, result.middle) : result.middle;
        result.zDot = QPointF(geo.xOf(result.x0, leadI->z), y);
    }
    const int16_t j = posJ_ >= 1 ? posJ_ : leadI->j;
    result.jX = geo.xOf(result.x0, j);
    const int16_t jms = posJms_ >= 1 ? posJms_ : leadI->jms;
    // The offset and the J it counts from are taken from the same source, either this second's
    // positions or lead I's resting ones. Choose both by the same condition when changing this.
    const int16_t jmsFrom = posJms_ >= 1 ? posJ_ : leadI->j;
    result.jmsX = geo.xOf(result.x0, STTraceGeometry::jmsIndex(jms, jmsFrom, reference_->rate()));
    result.jmsText = QStringLiteral("+%1ms").arg(jms);
    placeMarkTexts(result);
    return result;
}

// Puts the J text to the left of its tick and the offset text to the right of its own, so they
// stay apart when the ticks are close. The texts begin 5 mm below the zero level and the ticks
// reach 2.5 mm, which leaves 2.5 mm between them.
void UISTMainSingleLeadView::placeMarkTexts(Drawing& drawing) const
{
    drawing.markFont = StandardFonts::semiBold(26 * scale_);
    // As large as the texts: fixed boxes cut them on small screens.
    const QFontMetricsF metrics(drawing.markFont);
    const qreal textTop = drawing.middle + kMarkTextGapMm * pixPermm_;
    const qreal jWidth = metrics.horizontalAdvance(QStringLiteral("J"));
    drawing.jTextRect = QRectF(drawing.jX - jWidth, textTop, jWidth, metrics.height());
    QRectF offset(drawing.jmsX - 0.3 * pixPermm_, textTop, metrics.horizontalAdvance(drawing.jmsText), metrics.height());
    // Kept inside the panel when its tick stands near the right edge.
    offset.moveRight(std::min(offset.right(), qreal(width())));
    drawing.jmsTextRect = offset;
}

void UISTMainSingleLeadView::paintEvent(QPaintEvent*)
{
    // Held for the whole paint, because the templates are read again below and must be those that
    // computeDrawing() measured.
    std::scoped_lock lock(drawing_mutex);
    const Drawing now = computeDrawing();
    const STTraceGeometry geo = geometry();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (now.drawsRest) {
        painter.setPen(QPen(QColor::fromRgbF(0.16f, 0.42f, 0.91f), 4));
        // Drawn first, so the current trace lies on top where the two overlap, and the marks on
        // top of both.
        painter.drawPath(geo.polyline(reference_->templateOf(currentLead_), now.x0, now.middle));
    }
    if (now.drawsCurrent) {
        painter.setPen(QPen(palette::hex("1d2023"), 3));
        // currentTemplate() cannot be null here: drawsCurrent is set only when a sample was found
        // at Z in that very template.
        painter.drawPath(geo.bandedPolyline(*currentTemplate(), now.x0, now.middle, now.reviseY, minVisable_,
                                            maxVisable_));
    }
    if (!now.drawsMarks)
        return;
    painter.setPen(QPen(Qt::black, 2));
    painter.drawPath(geo.tick(now.jX, now.middle, kTickHalfLengthMm));
    painter.drawPath(geo.tick(now.jmsX, now.middle, kTickHalfLengthMm));
    painter.setPen(palette::hex("294559"));
    painter.setFont(now.markFont);
    painter.drawText(now.jTextRect, Qt::AlignRight | Qt::AlignTop, QStringLiteral("J"));
    painter.drawText(now.jmsTextRect, Qt::AlignLeft | Qt::AlignTop, now.jmsText);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::hex("ec6075"));
    // drawEllipse() takes radii, hence half the dot size: 6 each way.
    painter.drawEllipse(now.zDot, kDotSize / 2, kDotSize / 2);
}

} // namespace corvana
