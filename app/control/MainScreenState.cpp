#include "app/control/MainScreenState.h"

#include "app/control/ControlLog.h"
#include "app/control/ECGLayoutCycle.h"
#include "app/control/zkCatalystWindowControl.h"
#include "app/records/OffThreadWork.h"
#include "app/settings/SettingsStore.h"
#include "ecgtools/util/Tolvane.h"

namespace corvana {

MainScreenState::MainScreenState(MainScreenPanels& panels, QObject* parent)
    : QObject(parent)
    , panels_(panels)
{
}

MainScreenState::~MainScreenState()
{
    releaseScreen();
}

MainScreenControls MainScreenState::controlsOf(int64_t state)
{
    switch (state) {
    case kHome:
        return {true, true, false, false, false, false, false, true, false, false};
    case kPrepared:
        return {true, true, false, false, false, false, false, true, false, true};
    case kResting:
        return {false, false, true, {}, true, {}, {}, {}, true, false};
    case kExercise:
        return {false, false, true, true, true, false, true, true, true, false};
    case kReview:
        return {true, false, false, true, true, true, true, false, false, true};
    default:
        return {};
    }
}

bool MainScreenState::recordsPhase(int64_t state)
{
    return state == kResting || state == kWarmUp || state == kDeepBreathing || state == kExercise;
}

void MainScreenState::enter(int64_t state)
{
    // Home, a prepared test and a review record nothing: a reading has no phase there.
    readingPhase_ = recordsPhase(state) ? state : kHome;
    state_ = state;
    const MainScreenControls controls = controlsOf(state);
    zkCatalystWindowControl::controlEnable(*controls.windowControl);
    panels_.applyControls(controls);
    emit stateChanged(state);
}

void MainScreenState::systemInitOrHomeState()
{
    panels_.showHome();
    enter(kHome);
}

void MainScreenState::systemNewStressWaitingStartState()
{
    enter(kPrepared);
}

void MainScreenState::systemStartPressedState()
{
    enter(kResting);
}

void MainScreenState::systemRunButtonPressedState()
{
    enter(kExercise);
}

void MainScreenState::systemReviewStressState()
{
    enter(kReview);
}

void MainScreenState::setPhaseState(int64_t state)
{
    // A phase that ends, is saved or was stopped for a moment still takes its late readings.
    if (recordsPhase(state))
        readingPhase_ = state;
    state_ = state;
    emit stateChanged(state);
}

void MainScreenState::saveRecording(const std::function<void()>& work)
{
    if (currentState() != kSaving)
        setPhaseState(kSaving);
    OffThreadWork::run(work);
    emit recordingSaved();
}

void MainScreenState::holdScreenAwake()
{
    if (screenHeld_)
        return;
    Tolvane::disableScreenSleep();
    screenHeld_ = true;
}

void MainScreenState::releaseScreen()
{
    if (!screenHeld_)
        return;
    Tolvane::enableScreenSleep();
    screenHeld_ = false;
}

bool MainScreenState::refusedWhileSaving()
{
    if (currentState() != kSaving)
        return false;
    // Said on the saving note, not in a box: a box would stop the next press from being answered.
    qCInfo(lcControl).noquote() << kPressWhileSavingLog;
    emit pressedWhileSaving();
    return true;
}

void MainScreenState::endButtonAction()
{
    // The test ends once its recording is kept; a press meanwhile would end it twice.
    if (refusedWhileSaving())
        return;
    panels_.stopTimersAndDevice();
    switch (currentState()) {
    case kResting:
    case kWarmUp:
    case kDeepBreathing:
    case kPhaseFinished:
        releaseScreen();
        panels_.abandonTest();
        panels_.removeStartRow();
        homepageButtonAction();
        return;
    case kExercise:
        panels_.completeTest();
        return;
    case kPrepared:
        homepageButtonAction();
        return;
    default:
        panels_.alert(kNoEndingText);
    }
}

void MainScreenState::homepageButtonAction()
{
    if (refusedWhileSaving())
        return;
    if (currentState() == kPrepared) {
        releaseScreen();
        panels_.removeStartRow();
    }
    systemInitOrHomeState();
}

bool MainScreenState::muteButtonAction(bool selected, SettingsStore& settings)
{
    const bool muted = !selected;
    settings.setValue(QStringLiteral("beat_sound"), muted);
    settings.saveSettings();
    return muted;
}

MainScreenState::Layout MainScreenState::ecgStyleButtonAction(int style, SettingsStore& settings)
{
    const ECGLayoutCycle::Step step = ECGLayoutCycle::next(style);
    Layout layout{step.style, std::nullopt};
    if (step.longLeadKey)
        layout.longLead = ECGLayoutCycle::longLead(settings.value(*step.longLeadKey).toString());
    settings.setValue(QStringLiteral("realtime_laststyle"), step.style);
    settings.saveSettings();
    return layout;
}

bool MainScreenState::testRunning() const
{
    switch (currentState()) {
    case kResting:
    case kWarmUp:
    case kDeepBreathing:
    case kExercise:
    case kPhaseFinished:
    case kSaving:
        return true;
    default:
        return false;
    }
}

} // namespace corvana
