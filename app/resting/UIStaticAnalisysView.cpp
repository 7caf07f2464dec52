/*
 * Draws the median beats of a result on one time axis and lets five marks be dragged over them,
 * with four bars measuring between the marks. setResult sets the sample rate and the vertical
 * centre, then redraw builds the paths, places or disables the marks and lays out the bars;
 * setLead only redraws. A drag comes back through markReacted, which moves the bars at each step
 * and on a drop passes a sample index to the owner's handler. The result is kept as a plain
 * pointer and read again on each redraw and drop, so it must outlive its use here.
 */
#include "app/resting/UIStaticAnalisysView.h"

#include "app/records/StaticAnalisysResult.h"
#include "app/records/StaticAnalisysResultLead.h"
#include "app/records/StaticLevel.h"
#include "app/resting/RestingLog.h"
#include "app/resting/RestingPaper.h"
#include "app/resting/StaticTraceLayer.h"
#include "app/resting/UIStaticAnalisysDropView.h"
#include "app/resting/UIStaticAnalisysValueView.h"
#include "ecgtools/realtime/UIECGBackgroundView.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>
#include <QPainterPathStroker>

#include <algorithm>

namespace corvana {
namespace {

constexpr int kLeads = 12;
constexpr int kCentringLead = 0;
constexpr int kLastLead = 11;
constexpr float kPointsPerMm = 35.64f;
// Position in marks_ to mark number. The two differ for the last mark, which is at index 4 but has
// number 5.
constexpr std::array<int, 5> kMarkNumbers = {0, 1, 2, 3, 5};
constexpr float kChosenPenWidth = 4;
constexpr int kNameSteps = 12; // quarter name widths tried on either side of a bar

// A lead without a record gives an empty beat, so callers can loop over it without a check.
QList<int> beatOf(const StaticAnalisysResult* result, int lead)
{
    const StaticAnalisysResultLead* entry = restingLeadEntry(result, lead);
    return entry ? entry->loadLineTemplate() : QList<int>();
}

} // namespace

UIStaticAnalisysView::UIStaticAnalisysView(const QRectF& frame, float scale, QWidget* parent)
    : StandardFramedView(parent), scale_(scale), space_(30 * scale), middle_(float(frame.height() / 2))
{
    setGeometry(frame.toRect());
    setFillColor(Qt::white);
    setCornerRadius(12 * scale);
    beat_.pixPermm = kPointsPerMm * scale;
    bgView_ = makeRestingPaper(this, frame.size(), space_, beat_.pixPermm, scale);
    traceLayer_ = new StaticTraceLayer(bgView_->geometry().translated(0, qRound(bgView_->bg10mmWidth())), this);
    // Siblings created later lie on top, so the marks come after the trace layer and the bars
    // after the marks.
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        marks_[i] = new UIStaticAnalisysDropView(QRectF(0, space_, 30 * scale, frame.height() - 2 * space_), scale, this);
        marks_[i]->setDropHandler([this](UIStaticAnalisysDropView* mark, int phase) { markReacted(mark, phase); });
    }
    const float msPerPix = 1000 / (beat_.speed * beat_.pixPermm);
    // Two rows keep the bars apart: PR shares its start with P, and QT shares its start with QRS,
    // so each pair would overlap at one height.
    const std::array<std::pair<const char*, float>, 4> bars = {{{"P", 180}, {"PR", 80}, {"QRS", 180}, {"QT", 80}}};
    for (std::size_t i = 0; i < bars.size(); ++i)
        bars_[i] = new UIStaticAnalisysValueView(QString::fromLatin1(bars[i].first), msPerPix, bars[i].second * scale,
                                                 scale, this);
    speedRateLabel_ = makeCalibrationCaption(this, frame.size(), space_, scale);
    disableMarks();
}

// The number must be in kMarkNumbers, as each value of Mark is; 4, for example, would give an
// index past the end.
UIStaticAnalisysDropView* UIStaticAnalisysView::mark(Mark number) const
{
    const auto found = std::find(kMarkNumbers.begin(), kMarkNumbers.end(), int(number));
    return marks_[std::size_t(found - kMarkNumbers.begin())];
}

void UIStaticAnalisysView::setResult(StaticAnalisysResult* result)
{
    result_ = result;
    // A new result always starts with all leads, so an owner that wants to keep one lead must call
    // setLead afterwards.
    lead_ = kAllLeads;
    if (result && result->level())
        beat_.ecgRate = result->level()->rate();
    if (result && !beat_.canPlace())
        qCWarning(lcResting) << "Wave marks not shown: sample rate" << beat_.ecgRate;
    int largest = -10000;
    int smallest = 10000;
    for (int lead = 0; lead < kLeads; ++lead)
        for (const int v : beatOf(result, lead)) {
            largest = std::max(largest, v);
            smallest = std::min(smallest, v);
        }
    const auto mid = int16_t((largest + smallest) / 2);
    middle_ = float(height() / 2.0 + mid * beat_.pixPermm * 10 / 1000);
    redraw();
}

// The middle is not computed again, so the traces keep their height when the lead changes.
void UIStaticAnalisysView::setLead(int lead)
{
    lead_ = lead;
    redraw();
}

int UIStaticAnalisysView::samplesOfLeadI() const
{
    return beat_.canPlace() ? int(beatOf(result_, kCentringLead).size()) : 0;
}

void UIStaticAnalisysView::redraw()
{
    // Emptied first, so that a result without beats also wipes the old traces. Both paths must be
    // complete before placeMarks, because the bar names are fitted around them.
    chosenPath_ = {};
    otherPath_ = {};
    const int n = samplesOfLeadI();
    const StaticAnalisysResultLead* source = restingLeadEntry(result_, lead_);
    if (n == 0) {
        disableMarks();
    } else {
        const double x0 = beat_.startX(width(), n);
        for (int lead = 0; lead < kLeads; ++lead) {
            const QPainterPath trace = beat_.trace(beatOf(result_, lead), x0, middle_);
            (lead == lead_ || lead_ == kAllLeads ? chosenPath_ : otherPath_).addPath(trace);
        }
        // A result from a damaged archive may lack V6's beat; lead I's bounds the T offset then.
        const int v6 = int(beatOf(result_, kLastLead).size());
        if (marksFit(source, n))
            placeMarks(*source, x0, beat_.x(x0, v6 > 0 ? v6 : n));
        else
            disableMarks();
    }
    const auto pen = [this](const char* hex, float width) {
        return QPen(Tolvane::colorFromHEXString(QString::fromLatin1(hex)), width * scale_, Qt::SolidLine,
                    Qt::RoundCap, Qt::RoundJoin);
    };
    traceLayer_->setTraces(otherPath_, pen("cfcfcf", 3), chosenPath_, pen("1d2023", kChosenPenWidth));
}

// One index out of range rejects all five marks. The sample count itself is allowed as the end of
// the beat: with 600 samples, 600 passes and 601 does not.
bool UIStaticAnalisysView::marksFit(const StaticAnalisysResultLead* source, int samples) const
{
    if (!source) {
        qCWarning(lcResting) << "No analysis record for lead" << lead_ << "- its wave marks stay put";
        return false;
    }
    // Marks of a record from a damaged archive may lie outside the median beat.
    for (const qint64 index : {source->pStart(), source->pEnd(), source->qrsStart(), source->qrsEnd(), source->tEnd()})
        if (index < 0 || index > samples) {
            qCWarning(lcResting) << "Wave mark" << index << "of lead" << lead_ << "outside the median beat of"
                                 << samples << "samples";
            return false;
        }
    return true;
}

void UIStaticAnalisysView::placeMarks(const StaticAnalisysResultLead& source, double x0, double tEndLimit)
{
    const std::array<qint64, 5> indexes = {source.pStart(), source.pEnd(), source.qrsStart(), source.qrsEnd(),
                                           source.tEnd()};
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        marks_[i]->setCanMove(true);
        marks_[i]->setCentreX(beat_.x(x0, double(indexes[i])));
    }
    // A second pass, because each limit is read from a neighbour's new centre. With centres 100,
    // 180 and 260 the middle mark may move from 100 to 260; the outer marks are bounded by the
    // start of the beat and by tEndLimit.
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        marks_[i]->setMinimum_available_x(i == 0 ? x0 : marks_[i - 1]->centreX());
        marks_[i]->setMaximum_available_x(i + 1 == marks_.size() ? tEndLimit : marks_[i + 1]->centreX());
    }
    layoutBars();
}

void UIStaticAnalisysView::disableMarks()
{
    for (UIStaticAnalisysDropView* mark : marks_) {
        mark->setCanMove(false);
        // Half its own width puts the mark's left edge at 0, the left side of the editor.
        mark->setCentreX(mark->width() / 2.0);
    }
    for (UIStaticAnalisysValueView* bar : bars_)
        bar->setShown(false);
}

// setSpan puts each name back over its bar, so the names must be fitted again after every layout,
// also during a drag.
void UIStaticAnalisysView::layoutBars()
{
    const auto span = [this](UIStaticAnalisysValueView* bar, Mark from, Mark to) {
        bar->setSpan(mark(from)->centreX(), mark(to)->centreX() - mark(from)->centreX());
        bar->setShown(true);
    };
    span(bars_[0], kPStart, kPEnd);
    span(bars_[1], kPStart, kQrsStart);
    span(bars_[2], kQrsStart, kQrsEnd);
    span(bars_[3], kQrsStart, kTEnd);
    placeBarNames();
}

void UIStaticAnalisysView::placeBarNames()
{
    // The strokes turn the open traces into thin areas, so a name is tested against the drawn line
    // and not against the area the curve would enclose.
    QPainterPathStroker stroker;
    stroker.setWidth(kChosenPenWidth * scale_);
    const std::array<QPainterPath, 2> traces = {stroker.createStroke(chosenPath_), stroker.createStroke(otherPath_)};
    const auto clear = [&](const QRect& name, const QList<QRect>& taken) {
        return rect().contains(name)
               && std::none_of(traces.begin(), traces.end(), [&](const QPainterPath& t) { return t.intersects(QRectF(name)); })
               && std::none_of(taken.begin(), taken.end(), [&](const QRect& other) { return other.intersects(name); });
    };
    QList<QRect> taken;
    for (UIStaticAnalisysValueView* bar : bars_) {
        // Beside its bar first, then ever further sideways: a name never runs through a beat.
        const QRect wanted = bar->nameRect();
        // A name 80 wide moves in steps of 20 and is tried at +20, -20, +40, -40 and so on up to
        // 240 either way. The minimum of 1 keeps a very narrow name moving.
        const int step = std::max(1, wanted.width() / 4);
        QRect name = wanted;
        for (int k = 1; k <= kNameSteps && !clear(name, taken); ++k) {
            name = wanted.translated(k * step, 0);
            if (!clear(name, taken))
                name = wanted.translated(-k * step, 0);
        }
        // With no free place the name returns to its bar, overlap or not, and still counts as
        // taken for the bars after it.
        if (!clear(name, taken))
            name = wanted;
        bar->moveName(name.topLeft());
        taken.append(name);
    }
}

void UIStaticAnalisysView::markReacted(UIStaticAnalisysDropView* mark, int phase)
{
    if (phase == UIStaticAnalisysDropView::kMoved) {
        layoutBars();
        return;
    }
    if (phase != UIStaticAnalisysDropView::kDropped)
        return;
    const auto i = std::size_t(std::find(marks_.begin(), marks_.end(), mark) - marks_.begin());
    // The neighbours' limits follow only on a drop, not during the drag. They are set before the
    // report, so they hold even if no new result comes of it.
    if (i > 0)
        marks_[i - 1]->setMaximum_available_x(mark->centreX());
    if (i + 1 < marks_.size())
        marks_[i + 1]->setMinimum_available_x(mark->centreX());
    dropTo(kMarkNumbers[i], mark->centreX());
}

void UIStaticAnalisysView::dropTo(int mark, double x)
{
    const int n = samplesOfLeadI();
    if (n == 0) {
        qCWarning(lcResting) << "Drop of mark" << mark << "ignored: no median beat to measure";
        return;
    }
    // The start must come from the same width and sample count as in redraw, or the index would be
    // shifted against the drawn beat.
    const int index = beat_.sampleIndexAt(x, beat_.startX(width(), n));
    if (!handler_) {
        qCInfo(lcResting) << "No set UIStaticAnalisysChangedHandler handler.";
        return;
    }
    handler_(index, lead_, mark);
}

} // namespace corvana
