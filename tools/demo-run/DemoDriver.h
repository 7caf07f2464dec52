#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

class QWidget;

namespace corvana {

class Patient;
class PatientCell;
class StaticECGConfirmViewController;
class StressTestLevel;
class UIStartControlButton;
class UIStartControlView;
class AppDelegate;
class ViewController;

// Drives the real main screen through a test the way a clinician does, with its own buttons:
// prepare a patient, pick a protocol, rest, confirm, exercise, recover, end. Each step waits
// (running the event loop) for the screen to answer and says whether it did. Main thread.
class DemoDriver
{
public:
    explicit DemoDriver(AppDelegate& program);

    int64_t state() const;
    StressTestLevel* currentStage() const;
    // Seconds of heart rate the progress bar holds for the test being run.
    std::size_t recordedSeconds() const;

    // Opens the patient list from the menu and prepares a test for the (saved) patient's cell.
    bool prepareTestFor(const Patient* patient, int timeoutMs);
    bool pickProtocol(const QString& name);
    bool startResting();
    // Waits until the posture button opens, then presses it and waits for the confirm screen.
    StaticECGConfirmViewController* finishResting(int restingTimeoutMs, int timeoutMs);
    // The confirm screen's Continue: the resting ST reference is made.
    bool confirmResting(StaticECGConfirmViewController* confirm, int timeoutMs);
    // Breath on the start row; true once deep breathing records.
    bool startDeepBreathing();
    // Warm Up on the start row; true once the warm-up records.
    bool startWarmUp();
    // Seconds the running deep breathing or warm-up has recorded.
    std::size_t phaseSeconds() const;
    // Whether Run is enabled (a phase enables it at its minimum duration).
    bool canRun() const;
    bool startExercise();
    // A double tap on the stage's block of the progress bar; true once it runs.
    bool jumpTo(const StressTestLevel* stage);
    // A double tap on the first recovery stage of the progress bar.
    bool jumpToRecovery();
    // The patient's tile in the patient list while the list shows it, or nullptr.
    static PatientCell* patientCell(const Patient* patient);
    // The End button; true once the screen shows the review.
    bool endTest(int timeoutMs);
    // What a second press on End met: the control standing where End stood then.
    struct SecondPress
    {
        // "end-button", "report-button", another control's class name, or "nothing".
        QString met;
        // The screen's state as it was pressed.
        int64_t state = -1;
        // When the hand made it, after the first.
        qint64 afterMs = 0;
        // How long the screen had been in that state as the hand pressed: a press long after it
        // appeared is meant.
        qint64 inStateMs = 0;
        // What the screen said of the press, beside the control it met; empty when nothing.
        QString told;
        // An alert stood over the screen: the press never reached the control.
        bool underAlert = false;
    };
    // End pressed twice by a hand through the window system: once, then again at the spot where
    // End stood, `apartMs` after the first and not before the first has ended the test (in the
    // review, or at home when it could not keep the recording); each press carries the moment the
    // hand made it. True when the first ended it in the review.
    bool endTestTwice(int apartMs, int timeoutMs, SecondPress& second);
    // A blood pressure typed into the left column's pair and entered with Return, as the user does.
    void typeReading(int systolic, int diastolic);

private:
    // Presses an enabled button of the start row; true once the screen is in state `entered`.
    bool pressOnStartRow(UIStartControlButton* (UIStartControlView::*button)() const, int64_t entered);
    // The name a second press on End gives the control it met.
    QString nameOf(const QWidget* control) const;

    AppDelegate& program_;
    ViewController& main_;
};

} // namespace corvana
