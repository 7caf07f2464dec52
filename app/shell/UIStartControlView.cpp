/*
 * Lays out five buttons and turns presses into handler calls that start or end the phases of a
 * test. Presses enter through buttonAction(), which runs them one at a time through act(); act()
 * calls the handlers and decides which buttons open next. Reports from the intake pass through
 * onMainThread() and change progress, enabled and waiting state, and a report of the maximum
 * presses buttons by timer. Breath or Warm Up with enough ECG is marked as waiting, and the press
 * of a later button ends it first.
 */
#include "app/shell/UIStartControlView.h"

#include "app/control/MainLog.h"
#include "app/shell/ShellLog.h"
#include "app/shell/UIStartControlButtonWithSelector.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace corvana {

namespace {

constexpr qreal kFirstX = 1606;
constexpr qreal kTop = 300;
constexpr qreal kWidth = 280;
constexpr qreal kHeight = 328;
constexpr qreal kGap = 48;
constexpr int kAutoPressDelayMs = 10;

} // namespace

UIStartControlView::UIStartControlView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
{
    setGeometry(frame.toRect());
    setAttribute(Qt::WA_TranslucentBackground);
    const float s = scale;
    auto frameAt = [s](int index) {
        // At scale 1 the left edges are 328 apart: 1606 for index 0, 1934 for index 1 and 2918 for
        // index 4.
        return QRectF((kFirstX + (kWidth + kGap) * index) * s, kTop * s, kWidth * s, kHeight * s);
    };
    startButton_ = makeButton(tr("Start"), QStringLiteral("start"), frameAt(0));
    startButton_->setEnabled(true);

    staticButton_ = new UIStartControlButtonWithSelector(frameAt(1), s, this);
    staticButton_->setLastSaveKey(kPostureKey);
    staticButton_->setAvailableItems({{tr("Sit"), QStringLiteral("sit")},
                                      {tr("Stand"), QStringLiteral("stand")},
                                      {tr("Supine"), QStringLiteral("lie")}});
    staticButton_->setImageKey(QStringLiteral("static"));
    staticButton_->setEnabled(false);
    connect(staticButton_, &QAbstractButton::clicked, this, [this] { buttonAction(staticButton_); });

    deepButton_ = makeButton(tr("Breath"), QStringLiteral("deep"), frameAt(2));
    warmupButton_ = makeButton(tr("Warm Up"), QStringLiteral("warmup"), frameAt(3));
    runButton_ = makeButton(tr("Run"), QStringLiteral("run"), frameAt(4));
}

UIStartControlButton* UIStartControlView::makeButton(const QString& title, const QString& imageKey, const QRectF& frame)
{
    auto* button = new UIStartControlButton(frame, scale_, this);
    button->setTitle(title);
    button->setImageKey(imageKey);
    button->setEnabled(false);
    connect(button, &QAbstractButton::clicked, this, [this, button] { buttonAction(button); });
    return button;
}

// Does not give the row a parent back: after a Run press the caller has to, since act() ignores
// presses without one.
void UIStartControlView::restart()
{
    startButton_->setEnabled(true);
    startButton_->setCompleted(false);
    staticButton_->setEnabled(false);
    for (UIStartControlButton* button : {static_cast<UIStartControlButton*>(staticButton_), deepButton_,
                                         warmupButton_, runButton_}) {
        button->setEnabled(false);
        button->setCompleted(false);
        button->setProgress(QString());
        button->setWaitingForCompleted(false);
    }
    staticButton_->setEnabled(false);
    autoPressed_.fill(false);
}

void UIStartControlView::pressPhase(UIStartControlButton* button, const PhaseHandler& handler, const char* missing)
{
    if (!handler) {
        qCWarning(lcShell) << missing;
        return;
    }
    const bool completed = handler();
    // The button is disabled whichever way the handler answers: a phase just started has too
    // little ECG to end yet, and a finished one stays closed.
    button->setEnabled(false);
    if (completed) {
        button->setProgress(QString());
        button->setCompleted(true);
        button->setWaitingForCompleted(false);
    }
}

void UIStartControlView::buttonAction(QAbstractButton* sender)
{
    // A handler may run a nested event loop, so another press can arrive before act() returns. It
    // is queued, because running it now would change the buttons and waiting flags in the middle
    // of the first press.
    if (acting_) {
        pressedMeanwhile_.append(sender);
        return;
    }
    acting_ = true;
    act(sender);
    acting_ = false;
    // The recursive call keeps the order of arrival. The entries are QPointers, so a button
    // deleted meanwhile reads as null and is skipped.
    while (!pressedMeanwhile_.isEmpty()) {
        if (QAbstractButton* next = pressedMeanwhile_.takeFirst())
            buttonAction(next);
    }
}

void UIStartControlView::act(QAbstractButton* sender)
{
    // The row has no parent once Run has been carried out, so late clicks and timer presses end
    // here.
    if (!parentWidget())
        return;
    if (sender == startButton_) {
        if (startActionHandler_)
            startActionHandler_();
        startButton_->setCompleted(true);
        for (UIStartControlButton* button : {startButton_, deepButton_, warmupButton_, runButton_})
            button->setEnabled(false);
        staticButton_->setEnabled(false);
    } else if (sender == staticButton_) {
        if (staticCompletedHandler_) {
            const auto choice = staticButton_->currentSelector();
            staticCompletedHandler_(choice ? choice->name() : QString());
            staticButton_->setCompleted(true);
            staticButton_->setProgress(QString());
            startButton_->setCompleted(true);
        }
        startButton_->setEnabled(false);
        staticButton_->setEnabled(false);
        for (UIStartControlButton* button : {deepButton_, warmupButton_, runButton_})
            button->setEnabled(true);
    } else if (sender == deepButton_) {
        if (!deepBreathingHandler_) {
            qCWarning(lcShell) << "Warning deepBreathingHandler is nil.";
            return;
        }
        pressPhase(deepButton_, deepBreathingHandler_, "Warning deepBreathingHandler is nil.");
        warmupButton_->setEnabled(deepButton_->completed());
        runButton_->setEnabled(deepButton_->completed());
    } else if (sender == warmupButton_) {
        // Breath was left waiting by enoughECGsFor(), so this press first ends it and then goes on
        // to Warm Up. The flag is cleared again here because pressPhase() keeps it when the
        // handler is missing or returns false.
        if (deepButton_->waitingForCompleted()) {
            pressPhase(deepButton_, deepBreathingHandler_, "Warning deepBreathingHandler is nil.");
            deepButton_->setWaitingForCompleted(false);
        }
        if (!warmupHandler_) {
            qCWarning(lcShell) << "Warning warmupHandler is nil.";
            return;
        }
        pressPhase(warmupButton_, warmupHandler_, "Warning warmupHandler is nil.");
        deepButton_->setEnabled(false);
        runButton_->setEnabled(warmupButton_->completed());
    } else if (sender == runButton_) {
        // Run may follow Breath directly, so it ends Breath if that is waiting, otherwise a
        // waiting Warm Up.
        if (deepButton_->waitingForCompleted()) {
            if (deepBreathingHandler_)
                pressPhase(deepButton_, deepBreathingHandler_, "");
            deepButton_->setWaitingForCompleted(false);
        } else if (warmupButton_->waitingForCompleted()) {
            if (warmupHandler_)
                pressPhase(warmupButton_, warmupHandler_, "");
            warmupButton_->setWaitingForCompleted(false);
        }
        if (runHandler_)
            runHandler_();
        // Makes act() ignore further presses. It also leaves the row without a parent to delete
        // it, so its lifetime is then up to whoever holds it.
        setParent(nullptr);
        hide();
    }
}

QString UIStartControlView::durationText(float seconds)
{
    // The fraction is cut off and there is no hour field: 59.9 s gives 00:59 and 3605 s gives
    // 60:05.
    const int whole = int(seconds);
    return QString::asprintf("%02d:%02d", whole / 60, whole % 60);
}

void UIStartControlView::onMainThread(const std::function<void()>& work)
{
    // A blocking queued call to the thread it is made from would deadlock, hence the direct call.
    // For the same reason the main thread must not wait for a thread that is reporting.
    if (QThread::currentThread() == thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
}

UIStartControlButton* UIStartControlView::buttonOf(int type) const
{
    switch (type) {
    case Static:
        return staticButton_;
    case DeepBreathing:
        return deepButton_;
    case WarmUp:
        return warmupButton_;
    default:
        return nullptr;
    }
}

void UIStartControlView::viewingDuration(float seconds, int type)
{
    onMainThread([this, seconds, type] {
        UIStartControlButton* button = buttonOf(type);
        if (!button) {
            MainLog::shared().logWith(QStringLiteral("StartButtonType failed."));
            return;
        }
        const QString text = durationText(seconds);
        if (type == WarmUp && text != button->progress())
            MainLog::shared().logWith(QStringLiteral("Warmup button string to:%1").arg(text));
        button->setProgress(text);
    });
}

void UIStartControlView::lessECGsFor(int type)
{
    onMainThread([this, type] {
        switch (type) {
        case Static:
            staticButton_->setEnabled(false);
            break;
        case DeepBreathing:
            deepButton_->setEnabled(false);
            warmupButton_->setEnabled(false);
            runButton_->setEnabled(false);
            break;
        case WarmUp:
            warmupButton_->setEnabled(false);
            runButton_->setEnabled(false);
            break;
        default:
            // Returning here keeps an unknown type from indexing autoPressed_, whose slots run
            // from 0 to 3.
            return;
        }
        // The phase starts collecting again, so its maximum may press once more.
        autoPressed_[std::size_t(type)] = false;
    });
}

void UIStartControlView::enoughECGsFor(int type)
{
    onMainThread([this, type] {
        switch (type) {
        case Static:
            staticButton_->setEnabled(true);
            break;
        case DeepBreathing:
        case WarmUp: {
            UIStartControlButton* button = buttonOf(type);
            // Breath and Warm Up are ended by a later button, so their own is kept disabled; a
            // late report for a completed phase opens nothing.
            button->setEnabled(false);
            if (button->completed())
                break;
            button->setWaitingForCompleted(true);
            if (type == DeepBreathing)
                warmupButton_->setEnabled(true);
            runButton_->setEnabled(true);
            break;
        }
        default:
            break;
        }
    });
}

void UIStartControlView::enoughViewingFor(int type)
{
    onMainThread([this, type] {
        if (!parentWidget() || !buttonOf(type) || autoPressed_[std::size_t(type)])
            return;
        autoPressed_[std::size_t(type)] = true;
        // The order counts: after Breath, the first press ends it and the second starts Warm Up.
        // These presses call buttonAction() directly, so they also work on a button that
        // enoughECGsFor() has disabled.
        QList<QAbstractButton*> presses;
        if (type == Static)
            presses = {staticButton_};
        else if (type == DeepBreathing)
            presses = {deepButton_, warmupButton_};
        else
            presses = {warmupButton_, runButton_};
        for (QAbstractButton* button : presses) {
            // The delay lets the report return before a handler runs, so the intake thread is not
            // held up by the handler's work. With this as the context, a pending press is dropped
            // when the view is destroyed.
            QTimer::singleShot(kAutoPressDelayMs, this, [this, button = QPointer<QAbstractButton>(button)] {
                if (button)
                    buttonAction(button);
            });
        }
    });
}

} // namespace corvana
