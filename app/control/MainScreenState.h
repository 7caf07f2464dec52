#pragma once

#include "app/control/MainScreenPanels.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <optional>
#include <cstdint>

namespace corvana {

// The test state of the main screen and the buttons that depend on it. Written on the main
// thread only; the intake threads read it through currentState().
class SettingsStore;

class MainScreenState : public QObject
{
    Q_OBJECT

public:
    static constexpr int64_t kHome = 0;
    static constexpr int64_t kResting = 1;
    static constexpr int64_t kWarmUp = 2;
    static constexpr int64_t kDeepBreathing = 3;
    static constexpr int64_t kExercise = 4;
    static constexpr int64_t kPrepared = 5;
    static constexpr int64_t kReview = 6;
    static constexpr int64_t kPhaseFinished = 8;
    // The recording of a phase or test that ended is being kept on the disk: the screen answers,
    // but nothing starts, ends or opens a test, and the windows stay locked as while it recorded,
    // until the next state is entered.
    static constexpr int64_t kSaving = 9;

    static inline const QString kNoEndingText =
        QStringLiteral("按下结束按钮，程序未写如此状态下的完成代码。");
    static inline const QString kPressWhileSavingText =
        QStringLiteral("The test is being saved: End and Home do nothing until it is saved. Press again once the "
                       "saving note is gone.");
    static inline const QString kPressWhileSavingLog = QStringLiteral("End or Home pressed while the test is being saved");

    explicit MainScreenState(MainScreenPanels& panels, QObject* parent = nullptr);
    ~MainScreenState() override;

    int64_t currentState() const { return state_.load(); }
    // The phase a blood pressure arriving now belongs to: the one recording, or the one being
    // saved or just finished; kHome when no test records.
    int64_t readingPhase() const { return readingPhase_; }
    // The resting ECG, deep breathing, warm-up and exercise: the states that record a phase.
    static bool recordsPhase(int64_t state);
    // What each of the five state operations shows and enables.
    static MainScreenControls controlsOf(int64_t state);

    void systemInitOrHomeState();
    void systemNewStressWaitingStartState();
    void systemStartPressedState();
    void systemRunButtonPressedState();
    void systemReviewStressState();
    // The pre-test phases write 8, 3, 2 (and 9 while a phase is stored) themselves.
    void setPhaseState(int64_t state);
    // Enters kSaving and runs `work`, the recording's file work, off the main thread; returns once
    // it is done, the screen answering meanwhile, and recordingSaved() has been emitted. The caller
    // enters the state that follows.
    void saveRecording(const std::function<void()>& work);

    // Taken when a test is prepared; released by Home in 5, End in a pre-test phase and completion.
    void holdScreenAwake();
    void releaseScreen();
    bool screenHeldAwake() const { return screenHeld_; }

    // Neither is taken while a recording is kept (a second end, or home in the middle of it):
    // the user is told so.
    void endButtonAction();
    void homepageButtonAction();

    // The mute button's new selected state (muted), kept under "beat_sound".
    static bool muteButtonAction(bool selected, SettingsStore& settings);
    // The layout after `style` with its long lead, the style kept as the last one used.
    struct Layout
    {
        int style = 0;
        std::optional<QString> longLead;
    };
    static Layout ecgStyleButtonAction(int style, SettingsStore& settings);

    // Whether a test records or its recording is being kept: opening, re-testing or removing
    // patients would abandon it.
    bool testRunning() const;

signals:
    void stateChanged(qint64 state);
    // The file work of a saving is done, the state still kSaving: what waited for it is stored
    // before the caller goes on.
    void recordingSaved();
    // End or Home was pressed while the recording is kept: the screen says why nothing happens.
    void pressedWhileSaving();

private:
    void enter(int64_t state);
    // True, with the user told, while the recording is being kept.
    bool refusedWhileSaving();

    MainScreenPanels& panels_;
    std::atomic<int64_t> state_{kHome};
    int64_t readingPhase_ = kHome;
    bool screenHeld_ = false;
};

} // namespace corvana
