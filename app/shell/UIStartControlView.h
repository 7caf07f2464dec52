#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

namespace corvana {

class UIStartControlButton;
class UIStartControlButtonWithSelector;

// The start row of a prepared test: Start, the posture button, Breath, Warm Up and Run. It
// runs no phase itself; each press goes to the main screen through its handler, and the row
// only keeps which buttons are enabled, completed or waiting, and shows the elapsed time of
// the running phase. The ECG intake reports progress from its own threads; each report takes
// effect on the main thread before it returns.
class UIStartControlView : public QWidget
{
    Q_OBJECT
public:
    // Not the main screen's state numbers.
    enum StartButtonType { Static = 1, DeepBreathing = 2, WarmUp = 3 };

    using StartHandler = std::function<void()>;
    using StaticCompletedHandler = std::function<void(const QString& posture)>;
    // True when the press completed the running phase, false when it started it.
    using PhaseHandler = std::function<bool()>;

    static inline const QString kPostureKey = QStringLiteral("LastStaticName");

    UIStartControlView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    void setStartActionHandler(StartHandler handler) { startActionHandler_ = std::move(handler); }
    void setStaticCompletedHandler(StaticCompletedHandler handler) { staticCompletedHandler_ = std::move(handler); }
    void setDeepBreathingHandler(PhaseHandler handler) { deepBreathingHandler_ = std::move(handler); }
    void setWarmupHandler(PhaseHandler handler) { warmupHandler_ = std::move(handler); }
    void setRunHandler(StartHandler handler) { runHandler_ = std::move(handler); }

    // A new test preparation: only Start is enabled.
    void restart();
    // A press made while another is carried out (its phase's recording is saved, the screen
    // answering meanwhile) follows it, as presses made one after the other do.
    void buttonAction(QAbstractButton* sender);

    void viewingDuration(float seconds, int type);
    // Filler ECG arrived: the phase collects again.
    void lessECGsFor(int type);
    // The phase reached its minimum duration.
    void enoughECGsFor(int type);
    // The phase reached its maximum viewing time: its buttons are pressed once per phase.
    void enoughViewingFor(int type);

    // "01:15" for 75.9 s.
    static QString durationText(float seconds);

    UIStartControlButton* startButton() const { return startButton_; }
    UIStartControlButtonWithSelector* staticButton() const { return staticButton_; }
    UIStartControlButton* deepButton() const { return deepButton_; }
    UIStartControlButton* warmupButton() const { return warmupButton_; }
    UIStartControlButton* runButton() const { return runButton_; }

private:
    UIStartControlButton* makeButton(const QString& title, const QString& imageKey, const QRectF& frame);
    UIStartControlButton* buttonOf(int type) const;
    void pressPhase(UIStartControlButton* button, const PhaseHandler& handler, const char* missing);
    void act(QAbstractButton* sender);
    // Runs on the main thread and returns when done, from whichever thread calls.
    void onMainThread(const std::function<void()>& work);

    float scale_;
    UIStartControlButton* startButton_ = nullptr;
    UIStartControlButtonWithSelector* staticButton_ = nullptr;
    UIStartControlButton* deepButton_ = nullptr;
    UIStartControlButton* warmupButton_ = nullptr;
    UIStartControlButton* runButton_ = nullptr;
    StartHandler startActionHandler_;
    StaticCompletedHandler staticCompletedHandler_;
    PhaseHandler warmupHandler_;
    PhaseHandler deepBreathingHandler_;
    StartHandler runHandler_;
    // The intake reports the maximum with every batch; the presses are made once per phase.
    std::array<bool, 4> autoPressed_{};
    bool acting_ = false;
    QList<QPointer<QAbstractButton>> pressedMeanwhile_;
};

} // namespace corvana
