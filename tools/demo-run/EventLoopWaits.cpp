/*
 * Measures how long the event loop was held up while a phase ended or a test was completed.
 * Leaving a recording state opens a measurement; while it is open, tick() and entered() pass gaps
 * to note(), which keeps the longest, until a closing state ends it.
 */
#include "tools/demo-run/EventLoopWaits.h"

#include "app/control/MainScreenState.h"

#include <algorithm>
#include <chrono>

namespace corvana {

namespace {

constexpr int kTickMs = 20;

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool records(int64_t state)
{
    return state == MainScreenState::kWarmUp || state == MainScreenState::kDeepBreathing
        || state == MainScreenState::kExercise;
}

} // namespace

EventLoopWaits::EventLoopWaits(const MainScreenState& state)
    : lastState_(state.currentState())
{
    connect(&state, &MainScreenState::stateChanged, this, &EventLoopWaits::entered);
    ticks_.setTimerType(Qt::PreciseTimer);
    connect(&ticks_, &QTimer::timeout, this, &EventLoopWaits::tick);
    ticks_.start(kTickMs);
    sinceTick_.start();
}

void EventLoopWaits::tick()
{
    // An undisturbed loop still gives gaps of about 20 ms, not 0.
    note(sinceTick_.restart());
}

void EventLoopWaits::entered(qint64 state)
{
    if (ending_ == kNone && records(lastState_) && state != lastState_)
        ending_ = lastState_ == MainScreenState::kExercise ? kCompletion : kPhaseEnd;
    lastState_ = state;
    if (state == MainScreenState::kReview && reviewAt_ == 0)
        reviewAt_ = steadyMs();
    // Entered within a turn of the loop: that turn's wait so far is the ending's.
    note(sinceTick_.elapsed());
    // Decided after note(), so the closing state's own gap still counts.
    const bool over = state == MainScreenState::kPhaseFinished || state == MainScreenState::kReview
        || (ending_ == kCompletion && state == MainScreenState::kHome);
    if (over)
        ending_ = kNone;
}

void EventLoopWaits::note(qint64 gap)
{
    // kNone is 2, one past the end of longest_, and must never become the index.
    if (ending_ != kNone)
        longest_[ending_] = std::max(longest_[ending_], gap);
}

} // namespace corvana
