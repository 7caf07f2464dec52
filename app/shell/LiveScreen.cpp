/*
 * Joins the live test, the review of stored tests, the prints and the amplifier to the panels of
 * the main screen. The constructor builds and wires the panels; attach then brings in the
 * controller, the devices and the review, and until it is called the progress bar's orders to them
 * fall away. Live readings reach the labels and the sweep only while liveShown_ is set.
 * takeLiveValues clears it for a stored test and showHome sets it again, while the review writes
 * to the same labels without asking it. Batches for the sweep are added under sweepMutex_, so that
 * a switch to the review cannot fall between the check and the drawing.
 */
#include "app/shell/LiveScreen.h"

#include "app/control/ECGReview.h"
#include "app/control/LivePrints.h"
#include "app/control/LiveTestController.h"
#include "app/control/UIBPInputViewController.h"
#include "app/control/UIStartDeviceCheckingViewController.h"
#include "app/control/zkStressTestSoundObject.h"
#include "app/monitor/NotShownNote.h"
#include "app/monitor/UIBottomRightView.h"
#include "app/monitor/UIBottomView.h"
#include "app/monitor/UILeftUnitView.h"
#include "app/monitor/UILeftView.h"
#include "app/monitor/UIMainProgressView.h"
#include "app/monitor/UIStaticLevelCellView.h"
#include "app/monitor/UITopView.h"
#include "app/monitor/UIVeltroBLEView.h"
#include "app/monitor/ViewLook.h"
#include "app/patients/UIHistoryTableViewController.h"
#include "app/patients/UIPatientListViewController.h"
#include "app/records/BPResult.h"
#include "app/records/NSStressTestDataManager.h"
#include "app/records/Patient.h"
#include "app/records/StaticLevel.h"
#include "app/records/StressTest.h"
#include "app/report/PelkPoster.h"
#include "app/resting/StaticECGConfirmViewController.h"
#include "app/settings/SettingsViewController.h"
#include "app/shell/ShellLog.h"
#include "app/shell/UIStartControlView.h"
#include "app/shell/ViewController.h"
#include "app/stview/STPanelViews.h"
#include "app/stview/UIST2AllView.h"
#include "app/stview/UIST2LeadView.h"
#include "ecgtools/realtime/UIECGRecordingView.h"
#include "ecgtools/review/UIECGReView.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace corvana {

namespace {
// V5 first, the lead most stress tests watch.
constexpr int64_t kStartLead = 10;
} // namespace

LiveScreen::LiveScreen(ViewController& screen, SettingsViewController& settings, float scale)
    : screen_(screen)
    , scale_(scale)
{
    // The left, bottom and right panels come before buildTopPanel, which uses right_ for the ST
    // views and bottom_ for the review length. The notes come last, as they are placed by the
    // frames of finished panels.
    QWidget* leftHost = screen.leftHost();
    left_ = new UILeftView(QRectF(leftHost->rect()), settings.store(), scale);
    screen.setLeftView(left_);
    QWidget* bottomHost = screen.bottomHost();
    bottom_ = new UIBottomView(QRectF(bottomHost->rect()), settings.store(), scale);
    screen.setBottomView(bottom_);
    // Live and event prints both go through the shared poster; a note, as a box would stop the test.
    QLabel* note = bottom_->printNoteLabel();
    // The label is the context of the connection, so the connection ends with the label and the
    // captured pointer is not used after that. The success flag is ignored: the message is shown
    // whether the upload worked or failed.
    connect(&PelkPoster::shared(), &PelkPoster::uploadFinished, note,
            [note](bool, const QString& message) { note->setText(message); });
    QWidget* rightHost = screen.bottomRightHost();
    right_ = new UIBottomRightView(QRectF(rightHost->rect()), scale);
    screen.setBottomRightView(right_);
    buildTopPanel(screen.topHost());
    ecgNote_ = new NotShownNote(bottom_, bottom_->recordingECGView()->geometry(), scale);
    panelNotes_ = {new NotShownNote(right_, right_->stMainFrame(), scale), new NotShownNote(top_, top_->barFrame(), scale)};
}

// The screen deletes the panels before this object goes.
LiveScreen::~LiveScreen() = default;

void LiveScreen::buildTopPanel(QWidget* host)
{
    top_ = new UITopView(QRectF(host->rect()), scale_);
    screen_.setTopView(top_);
    bar_ = new UIMainProgressView(QRectF(top_->barFrame()), scale_);
    // The bar is known to the top panel, and the ST strips to the bar, only through adapters. They
    // are owned here and handed out as bare pointers, so they must live as long as the panels that
    // use them.
    barAdapter_ = std::make_unique<ProgressBarAdapter>(*bar_);
    top_->setMainProgressView(barAdapter_.get());
    top_->setLeftUnitView(new UILeftUnitView(QRectF(0, 0, top_->barFrame().x(), top_->barFrame().bottom()), scale_));
    stViews_ = std::make_unique<STPanelViews>(*right_, *top_, scale_);
    allStrip_ = std::make_unique<ProgressSTStripAdapter<UIST2AllView>>(*stViews_->stAllView());
    leadStrip_ = std::make_unique<ProgressSTStripAdapter<UIST2LeadView>>(*stViews_->stLeadView());
    bar_->setStAllView(allStrip_.get());
    bar_->setStLeadView(leadStrip_.get());
    // showSTStripOf works on stViews_, so the handler is set only after those views exist.
    right_->setActionHandler([this](int64_t lead) { showSTStripOf(lead); });
    right_->changedToLead(kStartLead);
    bar_->setHost(this);
    bar_->setReview_duration(bottom_->reviewECGSeconds());
    installReviewHandlers();
}

void LiveScreen::showSTStripOf(int64_t lead)
{
    // Both strips stay in place and only their alpha changes. For kAllLeads the common strip is
    // shown and the single one keeps its former lead; for lead 10 the common strip fades out and
    // the single one is set to 10 and redrawn.
    const bool allLeads = lead == UIBottomRightView::kAllLeads;
    UIST2LeadView* oneLead = stViews_->stLeadView();
    setViewAlpha(stViews_->stAllView(), allLeads ? 1 : 0);
    setViewAlpha(oneLead, allLeads ? 0 : 1);
    if (allLeads)
        return;
    oneLead->setCurrentLead(lead);
    oneLead->update();
}

void LiveScreen::installReviewHandlers()
{
    // The handlers are installed by the constructor, before attach has set review_. They look at
    // the member when they run, so they do nothing at first and work after attach without being
    // set again.
    bar_->setShow_review_handler([this](float from, float to) {
        if (review_)
            review_->review_ecg_from(from, to);
    });
    bar_->setShow_staticECG_review_handler([this](UIStaticLevelCellView* block, float from, float to) {
        if (review_)
            review_->review_staticECG(block->level(), from, to);
    });
    bar_->setClose_review_handler([this] {
        if (review_)
            review_->close_reviewECG();
    });
    // A step moves the resting ECG while the level under review has a block in the bar, and
    // otherwise the ECG of the running trace.
    bottom_->setMoveHandler([this](float step) {
        if (UIStaticLevelCellView* block = reviewedBlock())
            bar_->moveReviewStaticECG(step, block);
        else
            bar_->moveReviewECG(step);
    });
}

UIStaticLevelCellView* LiveScreen::reviewedBlock() const
{
    // The block is looked up by its level at each call and no block pointer is kept. The result is
    // null both when no level is under review and when no block in the bar belongs to it.
    if (!reviewedLevel_)
        return nullptr;
    for (UIStaticLevelCellView* block : bar_->pretestBlocks()) {
        if (block->level() == reviewedLevel_)
            return block;
    }
    return nullptr;
}

void LiveScreen::attach(LiveTestController& controller, DeviceControl& devices, ECGReview& review)
{
    // The three are borrowed, not owned: they have to outlive this object's use of them.
    controller_ = &controller;
    devices_ = &devices;
    review_ = &review;
}

void LiveScreen::letProtocol(const std::optional<ProtocolElements>& stress, const ProtocolElements& pretest,
                             const ProtocolElements& recovery)
{
    bar_->letProtocolWith(stress, pretest, recovery);
}

void LiveScreen::bindTest(StressTest* test)
{
    // A null test is allowed and unbinds the top and right panels. The left panel then keeps the
    // patient it had, as there is no test to take one from.
    bottom_->printNoteLabel()->clear();
    top_->newStressTest(test);
    right_->setCurrentStressTest(test);
    if (test)
        left_->letPatient(test->patient());
}

void LiveScreen::showHome()
{
    // Opens the way for live values again, which showStoredTest may have closed; the empty reason
    // below takes the notes away and brings the trace back.
    takeLiveValues(true);
    sayNotShown({});
    left_->showHome();
    top_->gotoHome();
    right_->setCurrentStressTest(nullptr);
    bottom_->showReview(false);
    // No ECG comes at home once a test has stopped the amplifier: a held trace would look live.
    bottom_->recordingECGView()->clearSweep();
    // An automatic reading that was announced but never recorded must not mark the first reading
    // of the next test.
    bpEventPending_ = false;
}

void LiveScreen::stopTimers()
{
    top_->reset();
}

// LiveTestPanels

void LiveScreen::addRealtimeECG(const EcgBatch& batch)
{
    // The check and the drawing happen under one lock, the same that takeLiveValues holds while it
    // clears the sweep. Without it a batch could pass the check, wait, and be drawn over a sweep
    // already cleared for the review.
    std::scoped_lock lock(sweepMutex_);
    if (liveShown_)
        bottom_->recordingECGView()->add_realtime_ECG_in_thread(batch);
}

void LiveScreen::setLeadStatus(const std::array<bool, 12>& connected)
{
    // Qt runs this at once when called on this object's thread and queues it otherwise, so the
    // view is touched on its own thread. The flags are captured by value because the caller's
    // array may be gone by then.
    QMetaObject::invokeMethod(this, [this, connected] {
        bottom_->recordingECGView()->setEcg_lead_status(std::vector<bool>(connected.begin(), connected.end()));
    });
}

void LiveScreen::showDeviceInfo(const QString& text)
{
    if (liveShown_)
        bottom_->infoLabel()->setText(text);
}

void LiveScreen::showHeartRate(int64_t heartRate, int64_t targetHR, int64_t maxPredHR)
{
    // Dropped while a stored test is shown, or a live beat would overwrite the stored heart rate.
    // The review uses reviewHeartRate, which writes to the same place without this check.
    if (liveShown_)
        left_->heartRate(int32_t(heartRate), targetHR, maxPredHR);
}

void LiveScreen::showNoisyECG(bool noisy)
{
    if (liveShown_)
        left_->noisyECG(noisy);
}

void LiveScreen::viewingDuration(float seconds, StartButton button)
{
    // With no start row on the screen the progress is dropped; the same holds for the three calls
    // below.
    if (startRow_)
        startRow_->viewingDuration(seconds, button);
}

void LiveScreen::lessECGsFor(StartButton button)
{
    if (startRow_)
        startRow_->lessECGsFor(button);
}

void LiveScreen::enoughECGsFor(StartButton button)
{
    if (startRow_)
        startRow_->enoughECGsFor(button);
}

void LiveScreen::enoughViewingFor(StartButton button)
{
    if (startRow_)
        startRow_->enoughViewingFor(button);
}

void LiveScreen::showSpO2(int percent)
{
    if (liveShown_)
        left_->spO2(percent);
}

bool LiveScreen::progressFrozen() const
{
    return bar_->frozen();
}

bool LiveScreen::showingRecordingECGView() const
{
    return bottom_->showingRecordingECGView();
}

void LiveScreen::appendProgressPoint(int64_t heartRate, int spo2, const std::array<int16_t, 12>& st,
                                     const DeviceControl::Values& device)
{
    // The fixed array of twelve ST values is copied into a vector for the bar. The device fields
    // go on as they came, with no lower limit, unlike in currentTreanmillSpeed.
    bar_->appendHR(heartRate, spo2, std::vector<int16_t>(st.begin(), st.end()), device.treadmillSpeed,
                   device.treadmillGrade, device.ergometerPower, device.ergometerRPM);
}

void LiveScreen::showCurrentTemplates(const STSecond& st)
{
    // Live and stored templates are drawn by the same path, so a change there shows in both.
    showReviewTemplates(st);
}

void LiveScreen::showReviewTemplates(const STSecond& st)
{
    // The views take vectors, so the fixed arrays of the second are copied. The templates are
    // copied once here and then moved, and st itself stays unchanged.
    std::vector<std::vector<int16_t>> templates(st.templates.begin(), st.templates.end());
    right_->showCurrentTemplates(std::move(templates), st.posZ, st.posJ, st.posJms,
                                 std::vector<int16_t>(st.STuv.begin(), st.STuv.end()),
                                 std::vector<float>(st.STslope.begin(), st.STslope.end()));
}

void LiveScreen::addAutoSTEvent(const QString& note, float continuedSeconds)
{
    bar_->addAutoSTEvent(note, continuedSeconds);
}

void LiveScreen::stopSTEvent()
{
    bar_->stopSTEvent();
}

void LiveScreen::addAutoSpO2Event(float spo2)
{
    bar_->addAutoSpO2EventAction(spo2);
}

void LiveScreen::redrawLevels()
{
    bar_->reDrawLevelsViewWithAnimated(false);
}

void LiveScreen::livePrint()
{
    if (prints_)
        prints_->autoPrintButtonAction(false);
}

void LiveScreen::enableAddEvent(bool on)
{
    MainScreenControls controls;
    controls.addEvent = on;
    left_->applyControls(controls);
}

void LiveScreen::resetRealtimeView()
{
    bottom_->recordingECGView()->cleanControlCache();
}

void LiveScreen::enterExercise(StressTest* test)
{
    top_->newStressTest(test);
    top_->stressIntoRunningStage();
}

void LiveScreen::showStoredTest(StressTest* test, const QString& notShownWhy)
{
    // The order matters: live values are closed first, then the panels are emptied, then the
    // stored test is bound. The test is dereferenced on the way, so unlike in bindTest it must not
    // be null.
    screen_.removeStartRow();
    UIPatientListViewController::defaultPatientViewController().closeView();
    // The review shows the stored values; none of the live screen's stays, and none comes.
    takeLiveValues(false);
    // The strip and the templates come again once the review has read this test's recording.
    bottom_->showReview(false);
    right_->setCurrentStressTest(nullptr);
    sayNotShown(notShownWhy);
    // Written to the label directly, as showDeviceInfo drops its text now that live values are
    // closed.
    bottom_->infoLabel()->setText(test->ecg_device_info());
    bindTest(test);
    top_->showStressTest();
    UIHistoryTableViewController::shared().insertLastStressTest(test->URI());
    // No cursor over a recording not read: it would give a second and a load of nothing.
    if (!notShownWhy.isEmpty())
        return;
    // The review reads the stored files once the screen is in its review state, which follows.
    QTimer::singleShot(0, this, [this, test] {
        // By the time this runs another test may have been bound, or none; the cursor is then left
        // alone. The captured pointer is only compared, not followed.
        if (bar_->currentStressTest() == test)
            bar_->showingFrom(0);
    });
}

void LiveScreen::enableBPEntry(bool on)
{
    // Sets the entry as told, without the look at the phase that enableBPTo takes.
    left_->enableBPTo(on);
}

void LiveScreen::showStaticConfirm(StaticLevel* level)
{
    // Nothing is analysed at this point: the work waits in the callback given to the sheet. The
    // level is captured as a bare pointer and has to stay alive until the callback has run.
    StaticECGConfirmViewController::present(
        level,
        [this, level] {
            if (!controller_)
                return;
            controller_->makeStaticSTAnalisys(level);
            // The template views read the resting reference when they take a test: bound anew,
            // they show the one made just now.
            StressTest* test = right_->currentStressTest();
            right_->setCurrentStressTest(nullptr);
            right_->setCurrentStressTest(test);
        },
        &screen_);
}

void LiveScreen::alert(const QString& text)
{
    Tolvane::alertWith(text);
}

void LiveScreen::reloadUnitSettings()
{
    top_->reloadUnitSettings();
}

void LiveScreen::runningProtocolChangeTo(const QString& name)
{
    screen_.runningProtocolChangeTo(name);
}

// ProgressBarHost

int64_t LiveScreen::currentState() const
{
    // Before attach there is no state to ask, and the bar gets 0.
    return controller_ ? controller_->state().currentState() : 0;
}

void LiveScreen::cancelExistTimers()
{
    if (controller_)
        controller_->run().cancelExistTimers();
}

void LiveScreen::createTimersForCurrentLevel()
{
    if (controller_)
        controller_->run().createTimersForCurrentLevel();
}

void LiveScreen::letSpeed(float speedKmh, float gradePercent, float seconds)
{
    // An order given before attach is dropped and not repeated later.
    if (devices_)
        devices_->letSpeed(speedKmh, gradePercent, seconds);
}

void LiveScreen::letPower(float powerW, float seconds)
{
    if (devices_)
        devices_->letPower(powerW, seconds);
}

float LiveScreen::currentTreanmillSpeed() const
{
    // Negative readings count as standstill: -1 gives 0, 5.5 stays 5.5. Without devices the answer
    // is 0 too, so the bar cannot tell the two apart. Grade and power below follow the same rule.
    return devices_ ? std::max(0.0f, devices_->currentValues().treadmillSpeed) : 0.0f;
}

float LiveScreen::currentTreanmillGrade() const
{
    return devices_ ? std::max(0.0f, devices_->currentValues().treadmillGrade) : 0.0f;
}

float LiveScreen::currentErgometerPower() const
{
    return devices_ ? std::max(0.0f, devices_->currentValues().ergometerPower) : 0.0f;
}

void LiveScreen::unlockWhenComeInNewLevel()
{
    top_->unlockWhenComeInNewLevel();
}

// Blood pressure

void LiveScreen::enableBPTo(bool enabled)
{
    // A request or reading gives the entry back only where a phase keeps what is typed: elsewhere
    // the state has it off, and a reading typed there would go nowhere.
    if (enabled && !(controller_ && MainScreenState::recordsPhase(controller_->state().currentState())))
        return;
    // Turning the entry off gets here in every state; turning it on gets here only in a recorded
    // phase with a controller attached.
    left_->enableBPTo(enabled);
}

void LiveScreen::noteFailedBP(const QString& text)
{
    left_->bpRequestFailed(text);
}

void LiveScreen::presentManualEntry(std::function<void(int systolic, int diastolic)> entered,
                                    std::function<void()> cancelled)
{
    // Shown with show(), which returns at once, so the test runs on behind it and the answer comes
    // later through one of the two callbacks. The dialog deletes itself on closing, so no other
    // code may delete it.
    auto* dialog = new UIBPInputViewController(std::move(entered), std::move(cancelled), scale_,
                                               BPManualEntry::kAutoCancelMs, &screen_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Having a parent, a plain widget would be laid inside the screen; this flag makes it a window
    // of its own, which the window modality below needs to take effect.
    dialog->setWindowFlag(Qt::Dialog);
    dialog->setWindowModality(Qt::WindowModal);
    manualEntry_ = dialog;
    dialog->show();
}

UIBPInputViewController* LiveScreen::manualEntry() const
{
    return manualEntry_;
}

bool LiveScreen::manualEntryShown() const
{
    // A dialog that exists but is hidden counts as not shown.
    return manualEntry_ && manualEntry_->isVisible();
}

void LiveScreen::showBP(int diastolic, int systolic)
{
    // Diastolic comes first here, while addBPOnProgressBar takes systolic first: a reading of 120
    // over 80 is showBP(80, 120).
    left_->showBP(diastolic, systolic);
}

void LiveScreen::addAutoBPEvent(float, float)
{
    zkStressTestSoundObject::shared().autoEvent();
    // The values are not used here. The flag only marks the next reading recorded by
    // addBPOnProgressBar as belonging to an automatic event.
    bpEventPending_ = true;
}

std::optional<float> LiveScreen::addBPOnProgressBar(float systolic, float diastolic, bool inputByDoctor,
                                                    bool schemeTest, bool afterTheEnd)
{
    const BPResult* result =
        bar_->recordBloodPressure(systolic, diastolic, inputByDoctor, schemeTest, bpEventPending_, afterTheEnd);
    // Cleared even when the bar returned no result, so one event marks at most one call and a
    // later reading typed by hand is not taken for it.
    bpEventPending_ = false;
    // No value means that the bar gave back no recorded reading; callers must check before using
    // the time.
    return result ? std::optional(result->second()) : std::nullopt;
}

} // namespace corvana

namespace corvana {

// Amplifier

void LiveScreen::setAmplifierState(State state, const QString& name)
{
    left_->veltroView()->setState(state);
    left_->veltroView()->setName(name);
}

void LiveScreen::setAmplifierRate(int rate)
{
    // The amplifier view and the listeners of the signal learn the rate here; the sweep does not
    // and gets its own through setECGRate.
    left_->veltroView()->setRate(float(rate));
    emit amplifierRateChanged(rate);
}

void LiveScreen::setECGRate(float rate)
{
    bottom_->recordingECGView()->setECG_rate(rate);
}

// An open device check sheet follows the new connection.
void LiveScreen::setConnecterECG(NSQORVAConnect* connecter)
{
    if (UIStartDeviceCheckingViewController* sheet = screen_.deviceCheck())
        sheet->setConnecterECG(connecter);
}

void LiveScreen::showDisconnectAlert(const QString& title, const QString& message, std::function<void()> stop)
{
    // An earlier box is closed first, so repeated connection losses do not pile up boxes.
    dismissDisconnectAlert();
    auto* box = new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::NoButton, &screen_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* stopButton = box->addButton(QStringLiteral("Stop"), QMessageBox::DestructiveRole);
    // The stop action hangs on the button's click, so closing the box from dismissDisconnectAlert
    // does not stop the test.
    connect(stopButton, &QPushButton::clicked, this, std::move(stop));
    disconnectAlert_ = box;
    // open() returns at once, unlike exec(), so the caller goes on and can take the box away again
    // when the connection is back.
    box->open();
}

void LiveScreen::dismissDisconnectAlert()
{
    if (disconnectAlert_)
        disconnectAlert_->close();
}

} // namespace corvana

namespace corvana {

// Review of recorded ECG

void LiveScreen::reviewHeartRate(int64_t heartRate, int64_t targetHR, int64_t maxPredHR)
{
    // Goes past liveShown_ on purpose: during a review that flag is off and these are the values
    // to be seen.
    left_->heartRate(int32_t(heartRate), targetHR, maxPredHR);
}

void LiveScreen::reviewSpO2(int spO2)
{
    left_->spO2(spO2);
}

void LiveScreen::reviewBloodPressure(const QString& systolic, const QString& diastolic)
{
    for (const auto& [label, text] :
         {std::pair{left_->systolicLabel(), systolic}, std::pair{left_->diastolicLabel(), diastolic}}) {
        // The text alone may not be enough to be read: a label can be disabled or faded at this
        // point, so both are undone for each of the two.
        label->setText(text);
        label->setEnabled(true);
        setViewAlpha(label, 1.0);
    }
}

void LiveScreen::showReviewStrip(float rate, const EcgBatch& ecg, float endSeconds)
{
    UIECGReView* strip = bottom_->ecgReView();
    // The strip is filled first and shown last, so it does not come up with the samples of an
    // earlier test.
    strip->setECG_rate(rate);
    strip->setEndECGSeconds(endSeconds);
    strip->setEcgsArray(ecg);
    bottom_->showReview(true);
}

void LiveScreen::hideReviewStrip()
{
    bottom_->showReview(false);
}

void LiveScreen::takeLiveValues(bool take)
{
    {
        // The flag and the sweep change together under the lock: a batch is drawn either before
        // the clearing, and wiped by it, or not at all. The lock covers only the sweep; the left
        // panel is cleared after it is released.
        std::scoped_lock lock(sweepMutex_);
        liveShown_ = take;
        if (!take)
            bottom_->recordingECGView()->clearSweep();
    }
    if (!take)
        left_->clearValues();
}

void LiveScreen::sayNotShown(const QString& why)
{
    // An empty reason means that the recording is shown. Otherwise the trace is hidden, the note
    // over it gives the reason, and the side panels carry just the general sentence.
    const bool shown = why.isEmpty();
    setViewAlpha(bottom_->recordingECGView(), shown ? 1 : 0);
    ecgNote_->say(shown ? QString() : notShownText(why));
    for (NotShownNote* note : panelNotes_)
        note->say(shown ? QString() : kNotShownText + u'.');
}

void LiveScreen::setReviewMoveTarget(StaticLevel* level)
{
    // Null sends the move buttons back to the running trace. The pointer is only compared with the
    // levels of the blocks, in reviewedBlock.
    reviewedLevel_ = level;
}

void LiveScreen::showReviewDeviceInfo(const QString& text)
{
    bottom_->infoLabel()->setText(text);
}

// Live prints

QString LiveScreen::heartRateText() const
{
    // Prints take the text of the label itself, so the paper carries what the screen shows,
    // whether it came from the live test or the review.
    return left_->heartValueLabel()->text();
}

QString LiveScreen::systolicText() const
{
    return left_->systolicLabel()->text();
}

QString LiveScreen::diastolicText() const
{
    return left_->diastolicLabel()->text();
}

QString LiveScreen::spO2Text() const
{
    return left_->spO2ValueLabel()->text();
}

float LiveScreen::endReviewingSeconds() const
{
    return bottom_->endReviewingSeconds();
}

StaticLevel* LiveScreen::viewingStaticLevel() const
{
    // Null stands both for no review attached and for whatever the review itself answers with
    // null.
    return review_ ? review_->viewingStaticLevel() : nullptr;
}

LivePrintPanels::Source LiveScreen::liveSource() const
{
    // Until a source function has been set, a default Source goes back, so callers need no check
    // of their own before asking.
    return source_ ? source_() : Source{};
}

} // namespace corvana
