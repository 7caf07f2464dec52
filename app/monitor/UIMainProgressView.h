#pragma once

#include "app/monitor/ProgressCurves.h"
#include "app/monitor/ProgressGrid.h"
#include "app/monitor/ProgressIndicators.h"
#include "app/monitor/ProgressMarker.h"
#include "app/monitor/ProgressReviewWindow.h"
#include "app/monitor/ProgressSTStrip.h"
#include "app/monitor/ProgressScales.h"
#include "app/monitor/ProtocolLayout.h"

#include <QList>
#include <QMap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QLabel;

namespace corvana {

class BPEvent;
class BPResult;
class ManualEvent;
class MaxHREvent;
class NSStressTestDataManager;
class PaintOverlay;
class UIStaticLevelCellView;
class ProgressBarHost;
class STEvent;
class STTopEvent;
class SpO2Event;
class StoredObject;
class StressTest;
class StressTestLevel;
class UICurrentHRView;
class UILevelCellView;
class UIProtocalLevelView;
class UIStandardArrowLabel;

// The progress bar of the whole test: pre-test phases, exercise and recovery stages on one time
// scale filling its width, the heart-rate, SpO2 and METs curves of the exercise seconds, the
// events and blood-pressure results at their seconds, stage jumps and the emergency stop.
// Before a test it shows the chosen protocol; bound to a test it shows the test and grows
// second by second while the exercise runs. Exercise second s lies at
// zeroSecondX() + s × widthPerSecond(). The widget is the bar's frame plus a row of minute
// labels beneath it. Main thread.
class UIMainProgressView : public QWidget
{
    Q_OBJECT
public:
    using ReviewHandler = std::function<void(float from, float to)>;
    using StaticReviewHandler = std::function<void(UIStaticLevelCellView* block, float from, float to)>;
    using CloseReviewHandler = std::function<void()>;

    // `frame` is the bar without its label row.
    UIMainProgressView(const QRectF& frame, float scale, QWidget* parent = nullptr);
    ~UIMainProgressView() override;

    void setHost(ProgressBarHost* host) { host_ = host; }
    // The recording files read for a bound test; the shared data manager unless set.
    void setRecordings(NSStressTestDataManager* recordings) { recordings_ = recordings; }
    NSStressTestDataManager& recordings() const;
    // The main screen's test state; -1 without a host.
    int64_t hostState() const;
    // The event markers unless set.
    void setMarkerFactory(ProgressMarker::Factory factory) { markerFactory_ = std::move(factory); }
    // The two ST trend strips under the bar (all leads, one lead); either may be unset.
    void setStAllView(ProgressSTStrip* strip) { stAllView_ = strip; }
    void setStLeadView(ProgressSTStrip* strip) { stLeadView_ = strip; }
    // The bar makes its own review window when it is given a test and has none.
    void setReviewWindow(ProgressReviewWindow* window);
    ProgressReviewWindow* reviewWindow() const { return reviewWindow_; }
    // The ST unit changed: the strips relabel.
    void reloadUnitSettings();

    float barWidth() const { return barWidth_; }
    float barHeight() const { return scales_.height; }
    float scale() const { return scale_; }
    const ProgressScales& scales() const { return scales_; }
    float widthPerSecond() const { return widthPerSecond_; }
    float zeroSecondX() const { return zeroSecondX_; }
    float xOfSecond(float second) const { return zeroSecondX_ + second * widthPerSecond_; }

    // Layout.
    // `stress` empty for the automatic ramp; the device kind from the protocol database and the
    // ramp from the user defaults.
    void letProtocolWith(const std::optional<ProtocolElements>& stress, const ProtocolElements& pretest,
                         const ProtocolElements& recovery);
    void letProtocolWith(const std::optional<ProtocolElements>& stress, const ProtocolElements& pretest,
                         const ProtocolElements& recovery, DeviceType device, const ProtocolLayout::Ramp& ramp);
    void setCurrentStressTest(StressTest* test);
    StressTest* currentStressTest() const { return currentStressTest_; }
    void reDrawLevelsViewWithAnimated(bool animated);
    void refreshTimeLabels();
    QLabel* timeLabelFor(int second);
    void removeMoreLengthTimeLabels(int second);
    void removeExistViews();
    void gotoHome();
    bool frozen() const { return frozen_; }
    void setFrozen(bool frozen) { frozen_ = frozen; }

    const QList<UIProtocalLevelView*>& protocolBlocks() const { return protocalsLevelArray_; }
    // Left to right.
    const QList<UILevelCellView*>& stageBlocks() const { return stageBlocks_; }
    const QList<UIStaticLevelCellView*>& pretestBlocks() const { return pretestBlocks_; }
    // The minute labels shown, by second.
    const QMap<int, QLabel*>& timeLabels() const { return timeLabels_; }
    // The dashed grid as it is drawn now, clear of the stage headers' texts.
    ProgressGrid grid() const;
    QLabel* preTestLabel() const { return preTestLabel_; }
    UICurrentHRView* currentHRView() const { return currentHRView_; }
    const ProgressIndicators& indicators() const { return indicators_; }
    // The top panel's controls, in the frame around the bar; the elapsed-time arrow keeps clear of them.
    void keepIndicatorsClearOf(const QRect& controls) { indicators_.keepClearOf(controls); }
    // The top panel's pictures, for the marks, the figure and the arrow.
    void setMyBundle(const QString& bundle) { indicators_.setMyBundle(bundle); }

    // Per-second series.
    void appendHR(int64_t heartRate, int64_t spo2, const std::vector<int16_t>& stValues, float treadmillSpeed,
                  float treadmillGrade, float ergometerPower, float ergometerSpeed);
    const std::vector<int16_t>& existHeartRatesArray() const { return heartRates_; }
    const std::vector<int16_t>& existSpO2sArray() const { return spO2s_; }
    const std::vector<float>& existMETsArray() const { return mets_; }
    bool isRecording() const { return isRecording_; }
    float maximumMET() const { return maximumMET_; }
    float maximumMETAtSecond() const { return maximumMETAtSecond_; }
    // The load at the highest METs: "150 W" or "5.4 km/h  12.0%".
    QString maximumLoad() const;
    ProgressCurves::Axis curveAxis() const;
    // The load label beside the newest METs point while the exercise records; none otherwise.
    UIStandardArrowLabel* metArrowLabel() const { return metArrowLabel_; }
    void controlRecordingViews();
    // While a finished test is reviewed: the load label at the review cursor's METs dot, with
    // the load of the reviewed second.
    void controlMETBlockForReviewing();

    // Events and blood-pressure results; each needs a bound test.
    STEvent* addAutoSTEvent(const QString& note, float continuedSeconds);
    void stopSTEvent();
    STEvent* currentSTEvent() const { return currentSTEvent_; }
    SpO2Event* addAutoSpO2EventAction(float spo2);
    BPEvent* addAutoBPEventSystolic(float systolic, float diastolic);
    ManualEvent* addManualEventAction();
    BPResult* addBPsystolic(float systolic, float diastolic, bool inputByDoctor, bool schemeTest);
    // One measured or typed blood pressure of the exercise phase: one result, and a
    // high-pressure event when the event check accepted it. Nothing outside the exercise and the
    // saving of its recording, in which a reading that came as it ended is stored; and the review
    // of the test just ended, for a reading that came `afterTheEnd`.
    BPResult* recordBloodPressure(float systolic, float diastolic, bool inputByDoctor, bool schemeTest,
                                  bool eventAccepted, bool afterTheEnd = false);

    ProgressMarker* reDrawSTEvent(STEvent* event);
    ProgressMarker* reDrawSTTopEvent(STTopEvent* event);
    ProgressMarker* reDrawManualEvent(ManualEvent* event);
    ProgressMarker* reDrawSpO2Event(SpO2Event* event);
    ProgressMarker* reDrawBPEvent(BPEvent* event);
    ProgressMarker* reDrawBPResult(BPResult* result);
    void reDrawSTEvents();
    void reDrawSTTopEvents();
    void reDrawManualEvents();
    void redrawSpO2Events();
    void redrawBPEvents();
    void reDrawBPResults();
    void redrawMaximumHREvent();
    void freshAfterReportView();
    // Takes the marker off the bar and deletes its record.
    void removeMarker(ProgressMarker* marker);
    // Markers over the curves and the review window, in a fixed order from the pressure bars
    // up to the maximum.
    void restackMarkers();
    const QList<ProgressMarker*>& markers(ProgressMarker::Kind kind) const;
    ProgressMarker* maxHREventView() const { return maxHREventView_; }
    // Frame of a result's bar: from the systolic value (at most 240) down to the diastolic one,
    // which lies between 0 and the systolic value; centred on x.
    QRectF bpResultFrame(float x, float systolic, float diastolic) const;

    // Review hooks: the review window reports what it shows and the bar passes it on.
    void setShow_review_handler(ReviewHandler handler) { showReviewHandler_ = std::move(handler); }
    void setShow_staticECG_review_handler(StaticReviewHandler handler) { showStaticHandler_ = std::move(handler); }
    void setClose_review_handler(CloseReviewHandler handler) { closeReviewHandler_ = std::move(handler); }
    void reviewShowed(float from, float to);
    void staticReviewShowed(UIStaticLevelCellView* block, float from, float to);
    void reviewClosed();
    bool reviewingInRecording() const { return reviewingInRecording_; }
    void setReview_duration(float seconds);
    float review_duration() const { return reviewDuration_; }
    // The review window one step on, in the exercise or in a pre-test phase.
    void moveReviewECG(float seconds);
    void moveReviewStaticECG(float seconds, UIStaticLevelCellView* block);
    // An opened test: the review window over the exercise part, at a second.
    void showingFrom(float second);

    // Stage actions and the stop into recovery.
    void jumpToLevel(StressTestLevel* stage);
    void emergencyStop();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintCurves(QPainter& painter);
    void paintGrid(QPainter& painter) const;
    qreal gridLineWidth() const;
    // The shown stage headers' texts with a margin, in the bar's coordinates.
    QList<QRectF> headerTextBoxes() const;
    void paintNewestSecond(QPainter& painter, const ProgressCurves::HeartRateCurve& hr,
                           const ProgressCurves::Curve& spo2, const ProgressCurves::Curve& mets) const;
    void addStageBlocks(StressTest* test, float x);
    float addPretestBlocks(StressTest* test);
    void loadSeries(StressTest* test);
    void placeAllMarkers(bool withMaximumHR);
    // Runs `step` on the all-leads strip, then the one-lead strip.
    template <typename Step>
    void forEachStrip(Step&& step)
    {
        for (ProgressSTStrip* strip : {stAllView_, stLeadView_}) {
            if (strip)
                step(*strip);
        }
    }
    void handStripsTheScale();
    void stageTapped(UILevelCellView* block, float offset);
    void pretestTapped(UIStaticLevelCellView* block, float second);
    QRectF exercisePart() const;
    void showStripsTheRecording(NSStressTestDataManager& files);
    void placeLoadLabel(const QPointF& anchor, const QString& text, bool treadmill);
    // The event markers on show, in the bar's coordinates; the blood-pressure bars are no events.
    QList<QRect> eventMarkerFrames() const;
    QList<QRect> heartRateMarks() const;
    ProgressMarker* place(ProgressMarker::Kind kind, StoredObject* record, float second);
    ProgressMarker* newMarker(ProgressMarker::Kind kind, StoredObject* record);
    void clearMarkers(ProgressMarker::Kind kind);
    // Every marker of a kind placed anew from the test's list of that kind.
    template <typename Record>
    void rebuildKind(ProgressMarker::Kind kind, QList<Record*> (StressTest::*list)() const,
                     ProgressMarker* (UIMainProgressView::*placeOne)(Record*));
    bool deleteRecordOf(ProgressMarker* marker);
    float recordedSeconds() const { return float(heartRates_.size()); }
    // The record step raises its automatic events from its own values, just after writing them:
    // they belong to that step, the newest one, as does a mark. A pressure that arrives between
    // steps belongs to the second under way, the next step's.
    float newestStep() const;
    // Second and heart rate for a record added now: while reviewing, the review's last second.
    float secondNow(bool whileReviewing) const;
    bool needsBoundTest(const char* what) const;
    void commandLoadOf(const StressTestLevel& stage);

    float scale_;
    float barWidth_;
    ProgressScales scales_;
    float widthPerSecond_ = 1.0f;
    float zeroSecondX_ = 0.0f;
    bool frozen_ = false;
    bool isRecording_ = false;
    bool reviewingInRecording_ = false;
    float reviewTo_ = 0.0f;
    float reviewDuration_ = 0.0f;
    ProgressBarHost* host_ = nullptr;
    NSStressTestDataManager* recordings_ = nullptr;
    ProgressMarker::Factory markerFactory_;
    ProgressReviewWindow* reviewWindow_ = nullptr;
    ProgressSTStrip* stAllView_ = nullptr;
    ProgressSTStrip* stLeadView_ = nullptr;
    StressTest* currentStressTest_ = nullptr;
    STEvent* currentSTEvent_ = nullptr;

    std::vector<int16_t> heartRates_;
    std::vector<int16_t> spO2s_;
    std::vector<float> mets_;
    float maximumMET_ = 0.0f;
    float maximumMETAtSecond_ = 0.0f;
    float maximumSpeed_ = 0.0f;
    float maximumSlope_ = 0.0f;
    float maximumPower_ = 0.0f;

    QList<UIProtocalLevelView*> protocalsLevelArray_;
    QList<UIStaticLevelCellView*> pretestBlocks_;
    QList<UILevelCellView*> stageBlocks_;
    QMap<int, QLabel*> timeLabels_;
    QLabel* preTestLabel_ = nullptr;
    std::vector<double> minuteLinesX_;
    QMap<ProgressMarker::Kind, QList<ProgressMarker*>> markers_;
    ProgressMarker* maxHREventView_ = nullptr;
    PaintOverlay* curvesOverlay_;
    UIStandardArrowLabel* metArrowLabel_ = nullptr;
    UICurrentHRView* currentHRView_;
    ProgressIndicators indicators_;
    ReviewHandler showReviewHandler_;
    StaticReviewHandler showStaticHandler_;
    CloseReviewHandler closeReviewHandler_;
};

} // namespace corvana
