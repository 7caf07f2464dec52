/*
 * Lays a whole test along one horizontal time axis and draws the recording over it. Blocks,
 * curves, markers, minute labels, ST strips and the review window are placed from two shared
 * values, widthPerSecond_ and zeroSecondX_, the x of exercise second 0, so a change to either must
 * be passed on to them. letProtocolWith and setCurrentStressTest clear the bar and build it
 * afresh, appendHR adds one second while recording, and reDrawLevelsViewWithAnimated rescales
 * after a stage jump. Events and blood-pressure results are stored against the bound test, and
 * without one they are refused.
 */
#include "app/monitor/UIMainProgressView.h"

#include "app/monitor/PaintOverlay.h"
#include "app/monitor/UIStaticLevelCellView.h"
#include "app/monitor/UIECGReviewControllerView.h"
#include "app/monitor/UIEventMarkerView.h"
#include "app/monitor/ProgressBarHost.h"
#include "app/monitor/ProgressLog.h"
#include "app/monitor/ProgressTimeAxis.h"
#include "app/monitor/UICurrentHRView.h"
#include "app/monitor/UILevelCellView.h"
#include "app/monitor/UIMaxHRView.h"
#include "app/monitor/UIProtocalLevelView.h"
#include "app/monitor/UITargetHRView.h"
#include "app/monitor/ViewLook.h"
#include "app/records/LoadMETs.h"
#include "app/records/BPEvent.h"
#include "app/records/BPResult.h"
#include "app/records/ManualEvent.h"
#include "app/records/MaxHREvent.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/records/STEvent.h"
#include "app/records/STTopEvent.h"
#include "app/records/SpO2Event.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/records/StressTestLevel.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/UIStandardArrowLabel.h"
#include "ecgtools/util/Tolvane.h"
#include "libs/stagora/ProtocolDBManager.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>

#include <algorithm>

namespace corvana {

namespace {

constexpr qreal kLabelRowHeight = 46;
constexpr qreal kLabelTop = 10;
constexpr qreal kLabelHeight = 26;
constexpr int kLabelWidth = 60; // not scaled
constexpr qreal kLabelFontSize = 22;
constexpr qreal kMarkerSize = 60;
constexpr qreal kBPBarWidth = 13;
constexpr float kBPTop = 240.0f;
constexpr int kRescaleMillis = 600;
constexpr int kGridLines = 12;
constexpr int kExercisePhase = 3;
constexpr int kWarmUpPhase = 1;
constexpr int kDeepBreathingPhase = 2;
constexpr int64_t kTreadmill = 1;
constexpr qreal kLoadLabelHeight = 48;
constexpr qreal kTreadmillLabelWidth = 220;
constexpr qreal kErgometerLabelWidth = 106;
constexpr qreal kLoadLabelTip = 17;
// The pointer beyond the tag's body.
constexpr qreal kLoadLabelPointer = 8;
constexpr int64_t kErgometer = 2;

QColor hex(const char* code, float alpha = 1.0f)
{
    return Tolvane::colorFromHEXString(QString::fromLatin1(code), alpha);
}

QPen dashedPen(const QColor& colour, qreal width, qreal on, qreal off)
{
    // Qt counts dash lengths in pen widths, so the wanted pixels are divided by the width: 8 on
    // and 5 off with a pen 2 wide become 4 and 2.5. The width must not be zero.
    QPen pen(colour, width);
    pen.setDashPattern({on / width, off / width});
    return pen;
}

} // namespace

// indicators_ is built from scales_.hr1Pix, so scales_ has to stay declared ahead of it in the
// class: members are initialised in declaration order, whatever the order of this list.
UIMainProgressView::UIMainProgressView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
    , barWidth_(float(frame.width()))
    , scales_(ProgressScales::forHeight(float(frame.height())))
    , curvesOverlay_(new PaintOverlay([this](QPainter& painter) { paintCurves(painter); }, this))
    , currentHRView_(new UICurrentHRView(QRectF(0, 0, frame.width(), frame.height()), scale, this))
    , indicators_(*this, frame.size(), scale, scales_.hr1Pix)
{
    // The label row is added below the given frame: 400 high at scale 0.5 makes a widget of 423.
    // The overlay keeps the 400, so the curves stay clear of the minute texts.
    setGeometry(QRectF(frame.x(), frame.y(), frame.width(), frame.height() + kLabelRowHeight * scale).toRect());
    curvesOverlay_->setGeometry(0, 0, int(frame.width()), int(frame.height()));
    currentHRView_->setHr1Pix(scales_.hr1Pix);
    // A callback rather than a list, because the two tags move and hide as the test goes on; a
    // call reads their places as they are at that moment.
    currentHRView_->setObstacles([this] { return heartRateMarks(); });
    currentHRView_->hide();
}

// The target and predicted-maximum tags on show, in the bar's coordinates, which the
// current heart-rate tag shares.
QList<QRect> UIMainProgressView::heartRateMarks() const
{
    QList<QRect> marks;
    const UITargetHRView* target = indicators_.targetHRView();
    // isVisibleTo asks whether the tag would show if the bar did, so the marks are right even
    // before the bar is on screen. childrenRect is in the tag's own coordinates, hence the shift
    // by its position.
    if (target->isVisibleTo(this))
        marks.append(target->childrenRect().translated(target->pos()));
    const UIMaxHRView* maximum = indicators_.maxHRView();
    if (maximum->isVisibleTo(this))
        marks.append(maximum->label()->geometry().translated(maximum->pos()));
    return marks;
}

UIMainProgressView::~UIMainProgressView() = default;

int64_t UIMainProgressView::hostState() const
{
    // controlRecordingViews dereferences host_ as soon as the state equals kExerciseState, so -1
    // must not become the value of a real state.
    return host_ ? host_->currentState() : -1;
}

NSStressTestDataManager& UIMainProgressView::recordings() const
{
    return recordings_ ? *recordings_ : NSStressTestDataManager::shared();
}

// ---- Layout ----

void UIMainProgressView::letProtocolWith(const std::optional<ProtocolElements>& stress,
                                         const ProtocolElements& pretest, const ProtocolElements& recovery)
{
    // Device and ramp are read at the time of the call; a later change of either setting shows
    // after the next call.
    letProtocolWith(stress, pretest, recovery, ProtocolDBManager::share().currentDeviceType(),
                    ProtocolLayout::rampFromUserDefaults());
}

void UIMainProgressView::letProtocolWith(const std::optional<ProtocolElements>& stress,
                                         const ProtocolElements& pretest, const ProtocolElements& recovery,
                                         DeviceType device, const ProtocolLayout::Ramp& ramp)
{
    // Blocks of an earlier layout have to go first, or they would stay on the bar among the new
    // ones. With the test dropped the bar shows a bare protocol, and adding an event is refused
    // until a test is set.
    removeExistViews();
    currentStressTest_ = nullptr;
    const ProtocolLayout layout =
        ProtocolLayout::make(stress, pretest, recovery, device, ramp, QSizeF(barWidth_, barHeight()));
    widthPerSecond_ = layout.widthPerSecond;
    zeroSecondX_ = layout.zeroSecondX;
    for (const ProtocolLayout::Block& spec : layout.blocks) {
        auto* block = new UIProtocalLevelView(spec.frame, scale_, this);
        if (spec.withMETScale)
            block->setMet1Pix(scales_.met1Pix);
        block->setDuration(spec.duration);
        block->setTimeToTarget(spec.timeToTarget);
        block->setFromSpeed(spec.fromSpeed);
        block->setFromGrade(spec.fromGrade);
        block->setFromPower(spec.fromPower);
        block->setSpeed(spec.speed);
        block->setGrade(spec.grade);
        block->setPower(spec.power);
        block->setGradualBg(spec.gradualBg);
        block->setName(spec.name);
        block->show();
        // Puts the block at the bottom of the stack of siblings. A new child starts on top, where
        // it would cover the curves overlay and the tags made in the constructor.
        block->lower();
        protocalsLevelArray_.append(block);
    }
    refreshTimeLabels();
    update();
}

void UIMainProgressView::setCurrentStressTest(StressTest* test)
{
    // Clears before anything is loaded, since it also empties the series, markers and strips that
    // the steps below fill. A null test therefore leaves an empty bar.
    removeExistViews();
    currentStressTest_ = test;
    // Goes up again with the first second appendHR adds, so a test that was merely opened gets no
    // newest-second line.
    isRecording_ = false;
    if (!test)
        return;
    currentHRView_->setCurrentStressTest(test);
    indicators_.showTest(test);
    // The false here must match the false given to stageWidth in addStageBlocks, or the widths of
    // the blocks would not add up to the bar. reDrawLevelsViewWithAnimated passes true in both
    // places.
    const float total = test->durationWithReal(false);
    qCInfo(lcProgress, "Open StressTest is: %0.f seconds.", double(total));
    loadSeries(test);
    // A window set beforehand is kept. The default one goes through setReviewWindow too, so that
    // it gets the stored review duration.
    if (!reviewWindow_)
        setReviewWindow(new UIECGReviewControllerView(this));
    widthPerSecond_ = ProgressTimeAxis::widthPerSecondFor(barWidth_, total);
    if (reviewWindow_)
        reviewWindow_->setWidthPerSecond(widthPerSecond_);
    // The pretest blocks take the left of the bar and their total width is where exercise second 0
    // falls. The review frame, strips, stages and markers below all read zeroSecondX_, so they
    // have to come after this line, and this line after widthPerSecond_ is set.
    zeroSecondX_ = addPretestBlocks(test);
    if (reviewWindow_)
        reviewWindow_->setFrame(exercisePart());
    showStripsTheRecording(recordings());
    addStageBlocks(test, zeroSecondX_);
    placeAllMarkers(true);
    refreshTimeLabels();
    update();
}

// Lays the pretest phases from left to right in the order of the table and returns the x where
// they end. A phase the test lacks is skipped and leaves no gap. At 0.5 pixels a second, phases of
// 10, 60 and 30 s are 5, 30 and 15 wide, and the result is 50.
float UIMainProgressView::addPretestBlocks(StressTest* test)
{
    using Phase = UIStaticLevelCellView::Phase;
    const std::pair<StaticLevel*, Phase> phases[] = {{test->staticECG(), Phase::Resting},
                                                     {test->deepbreathing(), Phase::DeepBreathing},
                                                     {test->warmup(), Phase::WarmUp}};
    float x = 0.0f;
    for (const auto& [level, phase] : phases) {
        if (!level)
            continue;
        const float width = level->duration() * widthPerSecond_;
        auto* block = new UIStaticLevelCellView(level, phase, scale_, recordings(), this);
        block->setScales(scales_);
        block->setGeometry(QRectF(x, 0, width, barHeight()).toRect());
        block->setTapHandler([this](UIStaticLevelCellView* tapped, float second) { pretestTapped(tapped, second); });
        block->show();
        block->lower();
        pretestBlocks_.append(block);
        // The sum runs on unrounded widths and toRect rounds single frames, so rounding errors do
        // not pile up towards the right end.
        x += width;
    }
    return x;
}

void UIMainProgressView::addStageBlocks(StressTest* test, float x)
{
    const QList<StressTestLevel*> stages = test->myLevels();
    // With a single stage the size test in the ramp condition already holds, so stages[1] is not
    // read past the end of the list.
    for (qsizetype i = 0; i < stages.size(); ++i) {
        StressTestLevel* stage = stages[i];
        const float width = ProgressTimeAxis::stageWidth(*stage, false, widthPerSecond_);
        auto* block = new UILevelCellView(QRectF(x, 0, width, barHeight()), scale_, this);
        block->setMet1Pix(scales_.met1Pix);
        // A lone stage, or one followed by recovery, is a ramp.
        if (i == 0 && (stages.size() == 1 || stages[1]->isRecoveryLevel()))
            block->setGradualBg(true);
        block->setSLevel(stage);
        block->setHandler([this](UILevelCellView* tapped, float offset) { stageTapped(tapped, offset); });
        block->setJumpHandler([this](UILevelCellView* tapped) { jumpToLevel(tapped->sLevel()); });
        block->show();
        block->lower();
        stageBlocks_.append(block);
        x += width;
    }
}

void UIMainProgressView::reDrawLevelsViewWithAnimated(bool animated)
{
    if (!currentStressTest_)
        return;
    // A jump changes how long stages really last, so the scale is worked out again from the new
    // total before any block is moved.
    widthPerSecond_ = ProgressTimeAxis::widthPerSecondFor(barWidth_, currentStressTest_->durationWithReal(true));
    float x = 0.0f;
    for (UIStaticLevelCellView* block : pretestBlocks()) {
        const float width = block->level()->duration() * widthPerSecond_;
        block->setGeometry(QRectF(x, 0, width, barHeight()).toRect());
        x += width;
    }
    // Pretest lengths are fixed in seconds, but their widths follow the scale, so second 0 moves
    // as well. It is stored before the strips, review window, minute labels and markers are placed
    // from it.
    zeroSecondX_ = x;
    if (preTestLabel_)
        preTestLabel_->resize(int(x), preTestLabel_->height());
    handStripsTheScale();
    if (reviewWindow_)
        reviewWindow_->setFrame(exercisePart());
    for (UILevelCellView* block : stageBlocks()) {
        // The same per-state rule as the total, so the last block ends at the bar's end.
        const float width = ProgressTimeAxis::stageWidth(*block->sLevel(), true, widthPerSecond_);
        const QRect frame = QRectF(x, 0, width, barHeight()).toRect();
        if (animated) {
            // The block is the animation's parent, so deleting the block in removeExistViews also
            // ends a move still under way. With no start value set, Qt starts from the block's
            // present geometry.
            auto* move = new QPropertyAnimation(block, "geometry", block);
            move->setDuration(kRescaleMillis);
            move->setEndValue(frame);
            move->start(QAbstractAnimation::DeleteWhenStopped);
        } else {
            block->setGeometry(frame);
        }
        x += width;
    }
    refreshTimeLabels();
    // Labels, markers and curves take the new scale at once, while animated blocks need
    // kRescaleMillis to reach it.
    placeAllMarkers(false);
    update();
}

// Labels are kept by their second and used again after a rescale, when refreshTimeLabels gives
// them a new x and colour. An unknown second yields a null pointer from value() and falls through
// to making the label.
QLabel* UIMainProgressView::timeLabelFor(int second)
{
    if (QLabel* label = timeLabels_.value(second))
        return label;
    auto* label = new QLabel(ProgressTimeAxis::minuteText(second), this);
    label->setGeometry(QRectF(0, barHeight() + kLabelTop * scale_, kLabelWidth, kLabelHeight * scale_).toRect());
    // Every third minute is semi-bold: 180, 360, 540.
    label->setFont(second % 180 == 0 ? StandardFonts::semiBold(kLabelFontSize * scale_)
                                     : StandardFonts::regular(kLabelFontSize * scale_));
    label->setAlignment(Qt::AlignCenter);
    // Stays hidden until refreshTimeLabels has moved it, since it is made at x 0.
    label->hide();
    timeLabels_.insert(second, label);
    return label;
}

void UIMainProgressView::removeMoreLengthTimeLabels(int second)
{
    // lowerBound includes the given second: called with 240 it drops 240, 300 and later and keeps
    // 180. The label is deleted before erase, because the iterator is no longer valid afterwards,
    // and erase gives the next entry.
    for (auto it = timeLabels_.lowerBound(second); it != timeLabels_.end();) {
        delete it.value();
        it = timeLabels_.erase(it);
    }
}

void UIMainProgressView::refreshTimeLabels()
{
    if (!preTestLabel_) {
        preTestLabel_ = new QLabel(QStringLiteral("PreTest"), this);
        preTestLabel_->setGeometry(
            QRectF(0, barHeight() + kLabelTop * scale_, kLabelWidth, kLabelHeight * scale_).toRect());
        preTestLabel_->setFont(StandardFonts::regular(kLabelFontSize * scale_));
        preTestLabel_->setStyleSheet(QStringLiteral("color: #606972;"));
        preTestLabel_->show();
    }
    // Rebuilt together with the labels from the same marks. The grid draws its minute lines from
    // this list, so a line and its label share one x.
    minuteLinesX_.clear();
    const float reached = currentStressTest_ ? currentStressTest_->runningDurationWithReal(true) : -1.0f;
    const auto marks = ProgressTimeAxis::minuteMarks(barWidth_, zeroSecondX_, widthPerSecond_, reached);
    for (const ProgressTimeAxis::MinuteMark& mark : marks) {
        QLabel* label = timeLabelFor(mark.second);
        // Centred on the minute: a mark at x 300 puts a label 60 wide at 270.
        label->move(int(mark.x - label->width() / 2.0), label->y());
        label->setStyleSheet(mark.pale ? QStringLiteral("color: rgba(96, 105, 114, 128);")
                                       : QStringLiteral("color: #606972;"));
        label->show();
        minuteLinesX_.push_back(mark.x);
    }
    // A bar with nothing laid out shows no minutes.
    removeMoreLengthTimeLabels(marks.empty() ? 0 : marks.back().second + 60);
    // The minute lines are painted by the overlay, not by the bar, so it is the overlay that has
    // to repaint. The removal above starts one minute past the last mark: marks up to 240 drop
    // labels from 300 on, and no marks at all drop them from 0.
    curvesOverlay_->update();
}

// Takes the bar back to empty before a protocol or test is laid out. Containers are cleared and
// pointers set to null right after their widgets are deleted, because painting, restacking and
// placing walk them later. Deleting a marker removes just the widget; its stored record is not
// touched.
void UIMainProgressView::removeExistViews()
{
    qDeleteAll(protocalsLevelArray_);
    protocalsLevelArray_.clear();
    qDeleteAll(stageBlocks_);
    stageBlocks_.clear();
    qDeleteAll(pretestBlocks_);
    pretestBlocks_.clear();
    for (auto it = markers_.begin(); it != markers_.end(); ++it)
        qDeleteAll(it.value());
    markers_.clear();
    // This marker is kept outside markers_, so the loop above does not reach it.
    delete maxHREventView_;
    maxHREventView_ = nullptr;
    // The load tag gave a second of the test or protocol before.
    delete metArrowLabel_;
    metArrowLabel_ = nullptr;
    heartRates_.clear();
    spO2s_.clear();
    mets_.clear();
    forEachStrip([](ProgressSTStrip& strip) {
        strip.showExistSTResult(std::nullopt);
        strip.showPretestSTResult(std::nullopt);
    });
    currentHRView_->hide();
    indicators_.showTest(nullptr);
    if (reviewWindow_)
        reviewWindow_->cancelReviewAction();
    // Lowered here as well, since there may be no review window to cancel. Left up, it would keep
    // the newest-second line hidden and stamp entries with an old reviewed second.
    reviewingInRecording_ = false;
}

void UIMainProgressView::reloadUnitSettings()
{
    forEachStrip([](ProgressSTStrip& strip) { strip.reloadUnitSettings(); });
}

void UIMainProgressView::handStripsTheScale()
{
    // Both values go together: the x of a second is the start of second 0 plus the second times
    // the width.
    forEachStrip([this](ProgressSTStrip& strip) {
        strip.setWidthPerSecond(widthPerSecond_);
        strip.setZeroRunningStart(zeroSecondX_);
    });
}

void UIMainProgressView::showStripsTheRecording(NSStressTestDataManager& files)
{
    const ProgressSTStrip::LeadSeries exercise = files.existSTsArrayWithType(kExercisePhase);
    ProgressSTStrip::LeadSeries pretest = files.existSTsArrayWithType(kDeepBreathingPhase);
    const ProgressSTStrip::LeadSeries warmUp = files.existSTsArrayWithType(kWarmUpPhase);
    // Joins the warm-up values to the end of the deep-breathing values lead by lead, in the order
    // the blocks stand on the bar: 60 and 30 values make 90. The index runs over the leads of
    // pretest and reads warmUp with it, so both must hold the same leads.
    for (std::size_t lead = 0; lead < pretest.size(); ++lead)
        pretest[lead].insert(pretest[lead].end(), warmUp[lead].begin(), warmUp[lead].end());
    handStripsTheScale();
    forEachStrip([&](ProgressSTStrip& strip) {
        strip.showExistSTResult(exercise);
        strip.showPretestSTResult(pretest);
    });
}

void UIMainProgressView::gotoHome()
{
    // The newest-second line and dots are drawn only while recording; home shows none.
    delete metArrowLabel_;
    metArrowLabel_ = nullptr;
    update();
}

void UIMainProgressView::controlRecordingViews()
{
    // An empty METs series has no last point to hang the load tag on. The state test also stands
    // in for a null check of host_, which is used below.
    if (hostState() != ProgressBarHost::kExerciseState || mets_.empty())
        return;
    const bool treadmill = currentStressTest_ && currentStressTest_->deviceType() == kTreadmill;
    const QString text = StressTestLevel::loadText(treadmill, host_->currentTreanmillSpeed(), host_->currentTreanmillGrade(),
                                     host_->currentErgometerPower());
    // Either a turning belt or a power above zero counts, so the same test serves both devices.
    const bool moving = host_->currentTreanmillSpeed() > 0 || host_->currentErgometerPower() > 0;
    indicators_.placeRecording(float(ProgressCurves::heartRate(heartRates_, curveAxis()).last.x()),
                               float(heartRates_.size()), currentStressTest_ ? currentStressTest_->deviceType() : 0,
                               moving);
    placeLoadLabel(ProgressCurves::mets(mets_, curveAxis()).last, text, treadmill);
    // placeLoadLabel has just made the tag if there was none, so the pointer is valid here. While
    // an earlier second is under review the tag of the newest one turns pale.
    metArrowLabel_->setBgColor(hex("5eb2ad", reviewingInRecording_ ? 0.3f : 1.0f));
}

void UIMainProgressView::controlMETBlockForReviewing()
{
    const std::optional<ProgressReviewWindow::ReviewedSecond> reviewed =
        reviewWindow_ ? reviewWindow_->reviewedSecond() : std::nullopt;
    // With nothing under review the tag is left as it was.
    if (!reviewed)
        return;
    const std::optional<NSSpeedObject> load =
        recordings().loadSpeedFor(reviewed->second, NSStressTestDataManager::kRunning);
    const bool treadmill = currentStressTest_ && currentStressTest_->deviceType() == kTreadmill;
    // A second the recording does not give (or a recording not read) has no load to show.
    const QString text = load ? StressTestLevel::loadText(treadmill, load->treanmillSpeed, load->treanmillSlope, load->power)
                              : QStringLiteral("--");
    // The anchor comes from the review window, so the tag stands at the reviewed second and not at
    // the newest one.
    placeLoadLabel(reviewed->metCentre, text, treadmill);
}

void UIMainProgressView::placeLoadLabel(const QPointF& anchor, const QString& text, bool treadmill)
{
    // Made on first use, and again after gotoHome or removeExistViews has deleted it. The frame
    // given here is a placeholder that setFrame replaces below.
    if (!metArrowLabel_) {
        metArrowLabel_ = new UIStandardArrowLabel(QRectF(100, 0, 1, 1), this);
        metArrowLabel_->setBgColor(hex("5eb2ad", 1.0f));
        metArrowLabel_->textLabel()->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        metArrowLabel_->textLabel()->setFont(StandardFonts::semiBold(30 * scale_));
        metArrowLabel_->setRadius(float(6 * scale_));
        metArrowLabel_->show();
    }
    // The design size, or as large as the text needs: the font is wider and taller than the
    // design's at small scales.
    const QLabel* textLabel = metArrowLabel_->textLabel();
    const qreal pointer = kLoadLabelPointer * scale_;
    // At scale 0.5 the treadmill tag is 110 wide and its pointer 4. A text measured at 120 needs
    // 120 + 2 * 4 = 128, which wins, and the body is then 124.
    const qreal width = std::max((treadmill ? kTreadmillLabelWidth : kErgometerLabelWidth) * scale_,
                                 StageBlockView::textWidth(textLabel, text) + 2 * pointer);
    const qreal height = std::max<qreal>(kLoadLabelHeight * scale_, lineHeight(textLabel));
    metArrowLabel_->setBgWidth(float(width - pointer));
    // The arrow's tip stands just left of the point, but the tag never leaves the bar's left edge.
    const qreal x = std::max<qreal>(0, anchor.x() - kLoadLabelTip * scale_ - width);
    // With a tag 110 wide at scale 0.5, an anchor at 300 puts x at 300 - 8.5 - 110 = 181.5. An
    // anchor at 50 would give -68.5 and is held at 0, so there the tag lies over its point.
    QRectF frame(x, anchor.y() - height / 2, width, height);
    // Whole inside the bar, and above the event markers along its bottom edge that it would hide.
    frame.moveBottom(std::min<qreal>(frame.bottom(), barHeight()));
    // Lifts the tag clear of the markers it touches: one whose top is at 340 moves the tag's
    // bottom to 339. The frame keeps its new place for the markers tested next.
    for (const QRect& marker : eventMarkerFrames())
        if (frame.intersects(QRectF(marker)))
            frame.moveBottom(marker.top() - 1);
    // Comes last, so the top edge wins: a tag too tall for the room above the markers stays inside
    // the bar and overlaps them.
    frame.moveTop(std::max<qreal>(0, frame.top()));
    metArrowLabel_->setFrame(frame);
    metArrowLabel_->textLabel()->setText(text);
    metArrowLabel_->raise();
}

QList<QRect> UIMainProgressView::eventMarkerFrames() const
{
    // Blood-pressure results are left out because bpResultFrame places them at the height of the
    // pressure, not along the bottom edge. The maximum heart-rate marker is not in markers_ and is
    // added by hand while it shows.
    QList<QRect> frames;
    for (auto kind = markers_.cbegin(); kind != markers_.cend(); ++kind)
        if (kind.key() != ProgressMarker::Kind::BPResult)
            for (const ProgressMarker* marker : kind.value())
                frames.append(marker->geometry());
    if (maxHREventView_ && maxHREventView_->isVisibleTo(this))
        frames.append(maxHREventView_->geometry());
    return frames;
}

// ---- Per-second series ----

void UIMainProgressView::appendHR(int64_t heartRate, int64_t spo2, const std::vector<int16_t>& stValues,
                                  float treadmillSpeed, float treadmillGrade, float ergometerPower,
                                  float /*ergometerSpeed*/)
{
    // One call is one second, so the place of a value in its series is its second: the 61st call
    // fills index 60. The series must grow together, or the curves would drift apart in time.
    heartRates_.push_back(int16_t(heartRate));
    spO2s_.push_back(int16_t(spo2));
    isRecording_ = true;
    forEachStrip([this](ProgressSTStrip& strip) { strip.setWidthPerSecond(widthPerSecond_); });
    forEachStrip([&stValues](ProgressSTStrip& strip) { strip.appendSTData(stValues); });
    if (reviewWindow_ && reviewWindow_->isReviewing())
        reviewWindow_->availableECGChanged();
    // The test's stored body weight, as the stored series are reloaded with.
    mets_.push_back(LoadMETs::of(currentStressTest_, treadmillSpeed, treadmillGrade, ergometerPower));
    const bool atNewest = !host_ || host_->lineAtCurrentHR();
    // Away from the newest second the tag shows the highest rate so far. max_element has something
    // to point at, because this second's rate was pushed above.
    currentHRView_->setShowingHR(atNewest ? heartRate : *std::max_element(heartRates_.begin(), heartRates_.end()));
    currentHRView_->raise();
    // Has to follow the push to mets_, as it hangs the load tag on the last METs point; earlier it
    // would stand one second behind.
    controlRecordingViews();
    update();
    curvesOverlay_->update();
}

void UIMainProgressView::loadSeries(StressTest* test)
{
    NSStressTestDataManager& files = recordings();
    // A series the store does not have leaves heartRates_ as it is; setCurrentStressTest has
    // emptied it before calling.
    if (auto rates = files.existHeartRatesArrayWithType(kExercisePhase))
        heartRates_ = std::move(*rates);
    if (auto values = files.existSpO2sArrayWithType(kExercisePhase))
        spO2s_ = std::move(*values);
    // Reset before the early return below, so a test without a load series reports zeros and not
    // the maxima of the test before.
    maximumMET_ = maximumMETAtSecond_ = maximumSpeed_ = maximumSlope_ = maximumPower_ = 0.0f;
    mets_.clear();
    const auto device = files.existSpeedArrayWithType(kExercisePhase);
    if (!device)
        return;
    for (std::size_t i = 0; i < device->size(); ++i) {
        const NSSpeedObject& second = (*device)[i];
        const float mets = LoadMETs::of(test, second.treanmillSpeed, second.treanmillSlope, second.power);
        mets_.push_back(mets);
        // Strictly greater, so the first of equal maxima counts: METs of 5, 7 and 7 give 7 at
        // second 1. Speed, slope and power are taken from that same second, which makes them one
        // real load and not three separate peaks.
        if (mets > maximumMET_) {
            maximumMET_ = mets;
            maximumMETAtSecond_ = float(i);
            maximumSpeed_ = second.treanmillSpeed;
            maximumSlope_ = second.treanmillSlope;
            maximumPower_ = second.power;
        }
    }
}

QString UIMainProgressView::maximumLoad() const
{
    // A speed of 5.5 and a slope of 12 read "5.5 km/h  12.0%"; an ergometer power of 125 reads
    // "125 W". With no test bound the speed form is used.
    if (currentStressTest_ && currentStressTest_->device_Type() == kErgometer)
        return QString::asprintf("%.0f W", double(maximumPower_));
    return QString::asprintf("%.1f km/h  %.1f%%", double(maximumSpeed_), double(maximumSlope_));
}

ProgressCurves::Axis UIMainProgressView::curveAxis() const
{
    // Put together on each call from the current values, so the curves and the tags hung on them
    // follow a rescale with nothing to refresh.
    return {zeroSecondX_, widthPerSecond_, barWidth_, scales_};
}

// ---- Drawing ----

void UIMainProgressView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Paints just the ground, which lies under the child widgets. Grid and curves have to lie over
    // the blocks and are therefore left to curvesOverlay_.
    painter.fillRect(QRectF(0, 0, barWidth_, barHeight()), Qt::white);
}

qreal UIMainProgressView::gridLineWidth() const
{
    // At least 1, so the lines do not thin out at small scales and dashedPen has no zero to divide
    // by: scale 0.5 gives 1, scale 2 gives 2.
    return qMax<qreal>(1.0, scale_);
}

QList<QRectF> UIMainProgressView::headerTextBoxes() const
{
    // Half a line and a little air each side of the text.
    const qreal margin = gridLineWidth() / 2 + 2 * scale_;
    QList<QRectF> boxes;
    // Collects the header texts of a block in the bar's coordinates, which the grid uses as well.
    // At scale 1 the margin is 0.5 + 2 = 2.5, so a text of 40 by 20 gets a box of 45 by 25.
    const auto addBlock = [&](const StageBlockView* block) {
        if (block->isHidden())
            return;
        for (const QRect& text : block->headerTextRects())
            boxes.append(QRectF(block->mapTo(this, text.topLeft()), text.size()).adjusted(-margin, -margin, margin, margin));
    };
    for (const UIProtocalLevelView* block : protocalsLevelArray_)
        addBlock(block);
    for (const UILevelCellView* block : stageBlocks_)
        addBlock(block);
    return boxes;
}

ProgressGrid UIMainProgressView::grid() const
{
    return ProgressGrid::make(QSizeF(barWidth_, barHeight()), kGridLines, minuteLinesX_, headerTextBoxes());
}

void UIMainProgressView::paintGrid(QPainter& painter) const
{
    const qreal h = barHeight();
    const qreal lineWidth = gridLineWidth();
    const ProgressGrid lines = grid();
    painter.setPen(dashedPen(hex("cfe3e3"), lineWidth, 8 * scale_, 5 * scale_));
    painter.drawLines(lines.horizontal);
    painter.setPen(dashedPen(hex("cfe3e3"), lineWidth, 4 * scale_, 4 * scale_));
    painter.drawLines(lines.minutes);
    painter.setPen(QPen(hex("cfe3e3"), lineWidth));
    // The base line is raised by its own width, because a line centred on the very edge would lose
    // half of itself outside the overlay.
    painter.drawLine(QPointF(0, h - lineWidth), QPointF(barWidth_, h - lineWidth));
}

void UIMainProgressView::paintCurves(QPainter& painter)
{
    // What is painted later lies on top: the grid at the bottom, then heart rate, SpO2 and METs,
    // and the newest-second line with its dots over them.
    paintGrid(painter);
    const ProgressCurves::Axis axis = curveAxis();
    const auto hr = ProgressCurves::heartRate(heartRates_, axis);
    if (hr.shown) {
        // The area under the curve fades from its highest point to the base line.
        QLinearGradient fade(0, 0, 0, barHeight());
        // The stop is the curve's highest point as a share of the height: y 100 of 400 gives 0.25.
        // The clamp is needed because QGradient takes positions from 0 to 1.
        fade.setColorAt(std::clamp(hr.highestY / barHeight(), 0.0, 1.0), hex("48a092", 0.6f));
        fade.setColorAt(1.0, hex("178082", 0.0f));
        painter.fillPath(hr.fill, fade);
        painter.strokePath(hr.line, QPen(hex("188083"), 5 * scale_));
    }
    const auto spo2 = ProgressCurves::spO2(spO2s_, axis);
    if (spo2.shown)
        painter.strokePath(spo2.line, QPen(hex("5a85d1"), 4 * scale_));
    const auto mets = ProgressCurves::mets(mets_, axis);
    if (mets.shown)
        painter.strokePath(mets.line, QPen(hex("5eb2ad"), 4 * scale_));
    // Needs the host in exercise, a second added by appendHR, and no review on show; the last
    // points of the curves would otherwise not stand for the present.
    if (hostState() == ProgressBarHost::kExerciseState && isRecording_ && !reviewingInRecording_)
        paintNewestSecond(painter, hr, spo2, mets);
}

void UIMainProgressView::paintNewestSecond(QPainter& painter, const ProgressCurves::HeartRateCurve& hr,
                                           const ProgressCurves::Curve& spo2,
                                           const ProgressCurves::Curve& mets) const
{
    painter.fillRect(QRectF(hr.last.x() - 1.5 * scale_, 0, 3 * scale_, barHeight()), hex("178082"));
    // The sizes are diameters while drawEllipse takes radii, hence the halves: the heart-rate dot
    // at scale 1 is 30 across with a white centre of 10.
    const auto dot = [&](const QPointF& at, qreal outer, qreal inner, const char* colour) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(hex(colour));
        painter.drawEllipse(at, outer / 2, outer / 2);
        painter.setBrush(Qt::white);
        painter.drawEllipse(at, inner / 2, inner / 2);
    };
    dot(hr.last, 30 * scale_, 10 * scale_, "188083");
    dot(mets.last, 20 * scale_, 6 * scale_, "5eb2ad");
    dot(spo2.last, 20 * scale_, 6 * scale_, "5a85d1");
}

// ---- Events and blood-pressure results ----

bool UIMainProgressView::needsBoundTest(const char* what) const
{
    // Asked before a record is created, so a refusal leaves no record without a test behind.
    if (currentStressTest_)
        return true;
    qCWarning(lcProgress, "%s not recorded: no test on the bar.", what);
    return false;
}

float UIMainProgressView::newestStep() const
{
    // The step of the last recorded second: 61 seconds give 60, and an empty recording gives 0 and
    // not -1.
    return std::max(recordedSeconds() - 1.0f, 0.0f);
}

float UIMainProgressView::secondNow(bool whileReviewing) const
{
    // While a review is open in the recording, callers that ask for it get the end of the reviewed
    // stretch; the others get the recorded length.
    return whileReviewing && reviewingInRecording_ ? reviewTo_ : recordedSeconds();
}

STEvent* UIMainProgressView::addAutoSTEvent(const QString& note, float continuedSeconds)
{
    if (!needsBoundTest("ST Event"))
        return nullptr;
    // An episode still open ends where the new one is raised, so no stored episode stays open.
    stopSTEvent();
    STEvent* event = Patient::createSTEvent();
    event->test = currentStressTest_;
    const float n = newestStep();
    // The start is counted back from now: at step 60, an episode that has lasted 10 s starts at
    // 50. One said to have begun before the recording is held to 0.
    event->startSecond = std::max(n - continuedSeconds, 0.0f);
    event->atSecond = n;
    // Zero until stopSTEvent writes the end, which it does for the event kept in currentSTEvent_.
    event->stopSecond = 0.0f;
    event->note = note;
    event->save();
    reDrawSTEvent(event);
    currentSTEvent_ = event;
    return event;
}

void UIMainProgressView::stopSTEvent()
{
    if (!currentSTEvent_)
        return;
    currentSTEvent_->stopSecond = newestStep();
    currentSTEvent_->save();
    // Let go after the save, so a second call finds nothing open and does not move the end that
    // was stored.
    currentSTEvent_ = nullptr;
}

SpO2Event* UIMainProgressView::addAutoSpO2EventAction(float spo2)
{
    if (!needsBoundTest("SpO2 Event"))
        return nullptr;
    SpO2Event* event = Patient::createSpo2Event();
    event->test = currentStressTest_;
    event->second = newestStep();
    event->spo2 = spo2;
    event->save();
    if (!reDrawSpO2Event(event))
        qCInfo(lcProgress) << "SpO2 Event add failed.";
    return event;
}

BPEvent* UIMainProgressView::addAutoBPEventSystolic(float systolic, float diastolic)
{
    if (!needsBoundTest("BP Event"))
        return nullptr;
    BPEvent* event = Patient::createBPEvent();
    event->test = currentStressTest_;
    // Takes the recorded length, whereas ST and SpO2 events take the newest step: after 61 seconds
    // this is 61 and theirs is 60.
    event->second = recordedSeconds();
    event->heartRate = heartRates_.empty() ? 0.0f : float(heartRates_.back());
    event->systolic = systolic;
    event->diastolic = diastolic;
    event->save();
    if (!reDrawBPEvent(event))
        qCInfo(lcProgress) << "BP Event add failed.";
    return event;
}

ManualEvent* UIMainProgressView::addManualEventAction()
{
    if (!needsBoundTest("Manual Event"))
        return nullptr;
    ManualEvent* event = Patient::createManualEvent();
    event->test = currentStressTest_;
    // A mark is printed at once: it holds what the screen showed when it was pressed, the newest step.
    event->second = reviewingInRecording_ ? reviewTo_ : newestStep();
    event->print = true;
    event->save();
    if (ProgressMarker* marker = reDrawManualEvent(event))
        marker->showDetail();
    return event;
}

BPResult* UIMainProgressView::addBPsystolic(float systolic, float diastolic, bool inputByDoctor, bool schemeTest)
{
    if (!needsBoundTest("BP result"))
        return nullptr;
    BPResult* result = Patient::createBPResult();
    result->test = currentStressTest_;
    result->systolic = systolic;
    result->diastolic = diastolic;
    const float newest = heartRates_.empty() ? 0.0f : float(heartRates_.back());
    const float second = secondNow(inputByDoctor);
    const auto index = std::size_t(second);
    result->second = second;
    // A reviewed second of 45.5 in 100 recorded ones reads heartRates_[45], the fraction being cut
    // off. Outside a review the second equals the recorded length, so the comparison fails and the
    // newest rate is taken.
    result->heartRate = second < recordedSeconds() ? float(heartRates_[index]) : newest;
    result->manualInput = inputByDoctor;
    result->schemeTest = schemeTest;
    currentStressTest_->raiseReportedMaximum(*result);
    result->save();
    reDrawBPResult(result);
    return result;
}

// Lets a reading in during exercise, while saving, or in review state if the caller says it came
// after the end. Otherwise it is logged, nothing is stored and null is returned. An accepted event
// becomes a record of its own beside the result, and just when the result itself was made.
BPResult* UIMainProgressView::recordBloodPressure(float systolic, float diastolic, bool inputByDoctor,
                                                  bool schemeTest, bool eventAccepted, bool afterTheEnd)
{
    const bool endOfTheReviewed = afterTheEnd && hostState() == ProgressBarHost::kReviewState;
    if (hostState() != ProgressBarHost::kExerciseState && hostState() != ProgressBarHost::kSavingState
        && !endOfTheReviewed) {
        qCInfo(lcProgress, "Blood pressure %.0f/%.0f outside the exercise: no result on the bar.", double(systolic),
               double(diastolic));
        return nullptr;
    }
    BPResult* result = addBPsystolic(systolic, diastolic, inputByDoctor, schemeTest);
    if (result && eventAccepted)
        addAutoBPEventSystolic(systolic, diastolic);
    return result;
}

// ---- Markers ----

QRectF UIMainProgressView::bpResultFrame(float x, float systolic, float diastolic) const
{
    // Clamping the diastolic to the top keeps the height from going negative if the two values are
    // swapped. A reading of 260/90 is drawn from 240 down to 90, which is 150 * bp1Pix high.
    const float top = std::clamp(systolic, 0.0f, kBPTop);
    const float bottom = std::clamp(diastolic, 0.0f, top);
    const qreal width = kBPBarWidth * scale_;
    return QRectF(x - width / 2, scales_.bpY(top), width, (top - bottom) * scales_.bp1Pix);
}

ProgressMarker* UIMainProgressView::newMarker(ProgressMarker::Kind kind, StoredObject* record)
{
    // A factory set on the bar takes the place of the standard markers; size, record and remove
    // handler are given here in either case.
    ProgressMarker* marker = markerFactory_ ? markerFactory_(kind, this) : UIEventMarkerView::make(kind, this);
    marker->setRecord(record);
    marker->setRemoveHandler([this, marker] { removeMarker(marker); });
    marker->resize(QSizeF(kMarkerSize * scale_, kMarkerSize * scale_).toSize());
    marker->show();
    return marker;
}

ProgressMarker* UIMainProgressView::place(ProgressMarker::Kind kind, StoredObject* record, float second)
{
    // A record has one marker of its kind. The lookup goes by the record's address, so a second
    // call for the same record moves its marker and adds none, which lets new events and full
    // rebuilds share this method.
    QList<ProgressMarker*>& list = markers_[kind];
    const auto found = std::find_if(list.begin(), list.end(),
                                    [record](const ProgressMarker* marker) { return marker->record() == record; });
    ProgressMarker* marker = found != list.end() ? *found : nullptr;
    if (!marker) {
        marker = newMarker(kind, record);
        list.append(marker);
    }
    const float x = xOfSecond(second);
    if (kind == ProgressMarker::Kind::BPResult) {
        // The kind vouches for the type of the record: BPResult must come with a BPResult object,
        // as reDrawBPResult passes it.
        const auto* result = static_cast<BPResult*>(record);
        marker->setGeometry(bpResultFrame(x, result->systolic(), result->diastolic()).toRect());
    } else {
        // Centred on the second, with its foot on the bar's bottom edge: at scale 0.5 a marker is
        // 30 wide, so x 200 puts its left edge at 185.
        marker->move(QPointF(x - marker->width() / 2.0, barHeight() - kMarkerSize * scale_).toPoint());
    }
    // A new marker starts on top of its siblings, so the fixed order of the kinds has to be set up
    // again.
    restackMarkers();
    return marker;
}

ProgressMarker* UIMainProgressView::reDrawSTEvent(STEvent* event)
{
    return place(ProgressMarker::Kind::STEvent, event, event->atSecond());
}

ProgressMarker* UIMainProgressView::reDrawSTTopEvent(STTopEvent* event)
{
    return place(ProgressMarker::Kind::TopSTEvent, event, event->second());
}

ProgressMarker* UIMainProgressView::reDrawManualEvent(ManualEvent* event)
{
    return place(ProgressMarker::Kind::ManualEvent, event, event->second());
}

ProgressMarker* UIMainProgressView::reDrawSpO2Event(SpO2Event* event)
{
    return place(ProgressMarker::Kind::SpO2Event, event, event->second());
}

ProgressMarker* UIMainProgressView::reDrawBPEvent(BPEvent* event)
{
    return place(ProgressMarker::Kind::BPEvent, event, event->second());
}

ProgressMarker* UIMainProgressView::reDrawBPResult(BPResult* result)
{
    return place(ProgressMarker::Kind::BPResult, result, result->second());
}

void UIMainProgressView::clearMarkers(ProgressMarker::Kind kind)
{
    // The key goes too, after which markers() answers with its empty list. The records stay in the
    // test.
    qDeleteAll(markers_.value(kind));
    markers_.remove(kind);
}

// Rebuilds one kind from the test's own list: the first member pointer names the StressTest method
// that lists the records, the second the method here that places one of them. Markers of records
// the test no longer lists disappear this way. Without a test the kind is just cleared.
template <typename Record>
void UIMainProgressView::rebuildKind(ProgressMarker::Kind kind, QList<Record*> (StressTest::*list)() const,
                                     ProgressMarker* (UIMainProgressView::*placeOne)(Record*))
{
    clearMarkers(kind);
    if (!currentStressTest_)
        return;
    for (Record* record : (currentStressTest_->*list)())
        (this->*placeOne)(record);
}

void UIMainProgressView::reDrawSTEvents()
{
    rebuildKind(ProgressMarker::Kind::STEvent, &StressTest::STEvents, &UIMainProgressView::reDrawSTEvent);
}

void UIMainProgressView::reDrawSTTopEvents()
{
    rebuildKind(ProgressMarker::Kind::TopSTEvent, &StressTest::topEvents, &UIMainProgressView::reDrawSTTopEvent);
}

void UIMainProgressView::reDrawManualEvents()
{
    rebuildKind(ProgressMarker::Kind::ManualEvent, &StressTest::myManualevents,
                &UIMainProgressView::reDrawManualEvent);
}

void UIMainProgressView::redrawSpO2Events()
{
    rebuildKind(ProgressMarker::Kind::SpO2Event, &StressTest::mySpO2s, &UIMainProgressView::reDrawSpO2Event);
}

void UIMainProgressView::redrawBPEvents()
{
    rebuildKind(ProgressMarker::Kind::BPEvent, &StressTest::myBPEvents, &UIMainProgressView::reDrawBPEvent);
}

void UIMainProgressView::reDrawBPResults()
{
    rebuildKind(ProgressMarker::Kind::BPResult, &StressTest::myBPs, &UIMainProgressView::reDrawBPResult);
}

void UIMainProgressView::redrawMaximumHREvent()
{
    MaxHREvent* event = currentStressTest_ ? currentStressTest_->maxHREvent() : nullptr;
    // Hidden and not deleted, so that a later maximum can use the same marker again.
    if (!event) {
        if (maxHREventView_)
            maxHREventView_->hide();
        return;
    }
    // The height is set once, when the marker is made; the lines below it change the x and keep
    // the y.
    if (!maxHREventView_) {
        maxHREventView_ = newMarker(ProgressMarker::Kind::MaxHREvent, event);
        maxHREventView_->move(maxHREventView_->x(), int(barHeight() - kMarkerSize * scale_));
    }
    maxHREventView_->setRecord(event);
    // Its left edge, not its centre, stands at the second.
    maxHREventView_->move(int(xOfSecond(event->second())), maxHREventView_->y());
    maxHREventView_->show();
    maxHREventView_->raise();
}

// Reads the records from the test again, so it picks up additions and removals made elsewhere,
// such as behind the report view.
void UIMainProgressView::placeAllMarkers(bool withMaximumHR)
{
    reDrawBPResults();
    redrawBPEvents();
    reDrawManualEvents();
    redrawSpO2Events();
    if (withMaximumHR)
        redrawMaximumHREvent();
    reDrawSTEvents();
    reDrawSTTopEvents();
    restackMarkers();
}

void UIMainProgressView::restackMarkers()
{
    using Kind = ProgressMarker::Kind;
    // raise() puts a widget on top, so kinds named later end up above earlier ones: blood-pressure
    // bars lowest, TopSTEvent highest of these six, and the maximum heart-rate marker over them.
    for (const Kind kind : {Kind::BPResult, Kind::ManualEvent, Kind::SpO2Event, Kind::BPEvent, Kind::STEvent,
                            Kind::TopSTEvent}) {
        for (ProgressMarker* marker : markers(kind))
            marker->raise();
    }
    if (maxHREventView_ && maxHREventView_->isVisibleTo(this))
        maxHREventView_->raise();
}

void UIMainProgressView::freshAfterReportView()
{
    placeAllMarkers(true);
    update();
}

const QList<ProgressMarker*>& UIMainProgressView::markers(ProgressMarker::Kind kind) const
{
    // The result is a reference, so a kind without markers needs a list that outlives the call.
    // constFind is used because it does not add an entry for a missing kind.
    static const QList<ProgressMarker*> none;
    const auto found = markers_.constFind(kind);
    return found == markers_.constEnd() ? none : found.value();
}

// Needs a bound test, which removeMarker checks before calling. The marker's kind decides both the
// cast and the list the record is removed from, so kind and record type must agree.
bool UIMainProgressView::deleteRecordOf(ProgressMarker* marker)
{
    StressTest* test = currentStressTest_;
    StoredObject* record = marker->record();
    switch (marker->kind()) {
    case ProgressMarker::Kind::STEvent:
        // If the open episode is the one removed, it is forgotten first; stopSTEvent would
        // otherwise write an end to a record that is gone.
        if (record == currentSTEvent_)
            currentSTEvent_ = nullptr;
        return test->removeSTEvent(static_cast<STEvent*>(record));
    case ProgressMarker::Kind::TopSTEvent:
        return test->removeTopSTEvent(static_cast<STTopEvent*>(record));
    case ProgressMarker::Kind::ManualEvent:
        return test->removeManualEvent(static_cast<ManualEvent*>(record));
    case ProgressMarker::Kind::SpO2Event:
        return test->removeSpO2Event(static_cast<SpO2Event*>(record));
    case ProgressMarker::Kind::BPEvent:
        return test->removeBPEvent(static_cast<BPEvent*>(record));
    case ProgressMarker::Kind::BPResult:
        return test->removeBPResult(static_cast<BPResult*>(record));
    case ProgressMarker::Kind::MaxHREvent:
        return test->removeMaxHREvent();
    }
    return false;
}

void UIMainProgressView::removeMarker(ProgressMarker* marker)
{
    if (!currentStressTest_)
        return;
    if (marker == maxHREventView_)
        maxHREventView_ = nullptr; // a later maximum gets a marker of its own
    else
        markers_[marker->kind()].removeOne(marker);
    // By now the bar has let go of the marker, so restacking and placing no longer meet it.
    marker->hide();
    if (!deleteRecordOf(marker))
        qCWarning(lcProgress) << "Removing an event was not saved.";
    // The call comes out of the marker's own remove handler, which is still running, so deletion
    // waits for the event loop. The marker goes even if the removal was not saved; a later rebuild
    // shows what the test still lists.
    marker->deleteLater();
}

// ---- Review hooks ----

void UIMainProgressView::reviewShowed(float from, float to)
{
    const int64_t state = hostState();
    if (state == ProgressBarHost::kReviewState || state == ProgressBarHost::kExerciseState) {
        // The indicators stand at the middle of the stretch: 40 to 50 s gives 45, which at 0.5
        // pixels a second and second 0 at x 50 is x 72.5.
        const float centre = (from + to) * 0.5f;
        indicators_.placeReview(zeroSecondX_ + centre * widthPerSecond_, centre,
                                currentStressTest_ ? currentStressTest_->deviceType() : 0,
                                state == ProgressBarHost::kExerciseState);
    }
    reviewingInRecording_ = true;
    // Kept for secondNow and addManualEventAction, which stamp an entry made during the review
    // with the end of the stretch on show.
    reviewTo_ = to;
    curvesOverlay_->update();
    // The load tag moves to the reviewed second in a finished test; during exercise it stays with
    // the newest one.
    if (hostState() == ProgressBarHost::kReviewState)
        controlMETBlockForReviewing();
    if (showReviewHandler_)
        showReviewHandler_(from, to);
}

void UIMainProgressView::staticReviewShowed(UIStaticLevelCellView* block, float from, float to)
{
    if (showStaticHandler_)
        showStaticHandler_(block, from, to);
}

void UIMainProgressView::reviewClosed()
{
    reviewingInRecording_ = false;
    indicators_.reviewClosed();
    // The overlay has to repaint because paintCurves leaves out the newest-second line for as long
    // as the flag is up.
    curvesOverlay_->update();
    if (closeReviewHandler_)
        closeReviewHandler_();
}

void UIMainProgressView::setReviewWindow(ProgressReviewWindow* window)
{
    reviewWindow_ = window;
    // A duration set before there was a window is kept in reviewDuration_ and handed over here, so
    // the two setters may be called in either order.
    if (window)
        window->setReview_duration(reviewDuration_);
}

void UIMainProgressView::setReview_duration(float seconds)
{
    reviewDuration_ = seconds;
    if (reviewWindow_)
        reviewWindow_->setReview_duration(seconds);
}

QRectF UIMainProgressView::exercisePart() const
{
    // The bar without its pretest part: 1000 wide with second 0 at x 50 leaves 950.
    return QRectF(zeroSecondX_, 0, barWidth_ - zeroSecondX_, barHeight());
}

void UIMainProgressView::stageTapped(UILevelCellView* block, float offset)
{
    // The offset counts from the start of the stage: 30 s into a stage that begins at 180 is
    // second 210. A second not yet recorded has nothing to show, so the tap is dropped.
    const float second = block->sLevel()->beginSecond() + offset;
    if (!reviewWindow_ || second >= recordedSeconds())
        return;
    reviewWindow_->setCursorType(hostState() == ProgressBarHost::kReviewState ? ProgressReviewWindow::kFinishedTest
                                                                              : ProgressReviewWindow::kExercise);
    reviewWindow_->setWidthPerSecond(widthPerSecond_);
    reviewWindow_->showAtSecond(second, nullptr);
}

void UIMainProgressView::pretestTapped(UIStaticLevelCellView* block, float second)
{
    const StressTest* test = currentStressTest_;
    // Phases are told apart by comparing the block's level with the test's own objects; what
    // matches neither is taken as the resting phase.
    const bool breathing = test && block->level() == test->deepbreathing();
    const bool warmUp = test && block->level() == test->warmup();
    qCInfo(lcProgress, "Show %s ecg at %.1f sec.", breathing ? "deep breathing" : warmUp ? "Warm up" : "static",
           double(second));
    if (!reviewWindow_)
        return;
    // The resting phase keeps the cursor kind it has.
    if (breathing)
        reviewWindow_->setCursorType(ProgressReviewWindow::kDeepBreathing);
    else if (warmUp)
        reviewWindow_->setCursorType(ProgressReviewWindow::kWarmUp);
    reviewWindow_->setWidthPerSecond(widthPerSecond_);
    reviewWindow_->showAtSecond(second, block);
}

void UIMainProgressView::moveReviewECG(float seconds)
{
    moveReviewStaticECG(seconds, nullptr);
}

void UIMainProgressView::moveReviewStaticECG(float seconds, UIStaticLevelCellView* block)
{
    // A move is relative to the middle of the ECG on show: from 45, a step of 10 goes to 55 and a
    // step of -10 to 35.
    if (reviewWindow_)
        reviewWindow_->showAtSecond(reviewWindow_->middleECGSeconds() + seconds, block);
}

void UIMainProgressView::showingFrom(float second)
{
    if (!reviewWindow_)
        return;
    // Brings the window up to date first, as zeroSecondX_ may have moved since its frame was last
    // set.
    reviewWindow_->setFrame(exercisePart());
    reviewWindow_->showAtSecond(second, nullptr);
}

// ---- Stage jump and emergency stop ----

void UIMainProgressView::commandLoadOf(const StressTestLevel& stage)
{
    // Needs a bound test, since the device is read from it below. Devices other than a treadmill
    // are given a power.
    if (!host_)
        return;
    if (currentStressTest_->deviceType() == kTreadmill)
        host_->letSpeed(stage.targetSpeed(), stage.targetGrade(), stage.targetDuration());
    else
        host_->letPower(stage.targetPower(), stage.targetDuration());
}

void UIMainProgressView::jumpToLevel(StressTestLevel* stage)
{
    if (!currentStressTest_ || !stage)
        return;
    if (host_) {
        // The timers belong to the stage being left, so they are stopped before the test changes
        // stage; one firing in between would act on the wrong stage.
        host_->cancelExistTimers();
        host_->unlockWhenComeInNewLevel();
    }
    frozen_ = false;
    qCInfo(lcProgress, "Jump to %s level by user action.", qPrintable(stage->name()));
    if (!currentStressTest_->jumpToLevel(stage)) {
        // The old timers are already gone, so after a refused jump they are set up again for the
        // stage that goes on running.
        qCWarning(lcProgress, "Cannot jump to %s: it is not after the current stage.", qPrintable(stage->name()));
        if (host_)
            host_->createTimersForCurrentLevel();
        return;
    }
    // Taken from the test after the jump, so the load sent is that of the stage now current; a
    // jump that succeeded has to leave one.
    commandLoadOf(*currentStressTest_->currentLevel());
    if (host_)
        host_->createTimersForCurrentLevel();
    reDrawLevelsViewWithAnimated(true);
}

void UIMainProgressView::emergencyStop()
{
    // Done before the test is looked at, so the timers end even with no test bound or when the
    // jump below is refused.
    if (host_)
        host_->cancelExistTimers();
    frozen_ = false;
    StressTest* test = currentStressTest_;
    if (!test)
        return;
    // In recovery the stop only ends the stage's timers.
    if (const StressTestLevel* current = test->currentLevel(); current && current->canJumpToLevel())
        return;
    // May be null. The jump is made all the same, and without a recovery stage it closes the
    // stages that are left.
    StressTestLevel* recovery = test->firstRecoveryLevel();
    if (!test->jumpToLevel(recovery)) {
        qCWarning(lcProgress) << "Emergency stop: no stage is running; the stage timers are cancelled.";
        return;
    }
    if (recovery) {
        const QList<StressTestLevel*> stages = test->myLevels();
        // Sets the targets of the first recovery stage and those after it to zero: with recovery
        // at index 3 of 5 stages, 3 and 4 change. It happens before the host sets up timers for
        // the stage now current.
        for (qsizetype i = stages.indexOf(recovery); i < stages.size(); ++i) {
            stages[i]->targetPower = 0.0f;
            stages[i]->targetSpeed = 0.0f;
            stages[i]->targetGrade = 0.0f;
        }
    } else {
        // The jump closed every stage left: the next recorded second completes the test.
        qCInfo(lcProgress) << "Emergency stop: the test has no recovery stage; it ends.";
    }
    if (host_)
        host_->createTimersForCurrentLevel();
    reDrawLevelsViewWithAnimated(true);
    handStripsTheScale();
}

} // namespace corvana
