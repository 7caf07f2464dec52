#include "ecgtools/realtime/SweepDrawingThread.h"

#include "ecgtools/realtime/NSECGRealTimeController.h"

#include <QThread>

namespace corvana {

SweepDrawingThread::SweepDrawingThread(NSECGRealTimeController& store, PaceSource pace, StepSink drawStep,
                                       std::shared_ptr<SweepClock> clock)
    : m_store(store)
    , m_pace(std::move(pace))
    , m_drawStep(std::move(drawStep))
    , m_clock(std::move(clock))
{
}

SweepDrawingThread::~SweepDrawingThread()
{
    stop();
}

void SweepDrawingThread::start()
{
    if (m_thread)
        return;
    m_stopping = false;
    m_thread = QThread::create([this] { run(); });
    m_thread->setObjectName(kThreadName);
    m_thread->start();
}

void SweepDrawingThread::stop()
{
    if (!m_thread)
        return;
    m_stopping = true;
    m_clock->wakeAll();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

bool SweepDrawingThread::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

uint64_t SweepDrawingThread::samplesNeeded(const Pace& pace)
{
    const float need = pace.ecgRate / pace.viewFresh + 2.0f * static_cast<float>(pace.overlap);
    return static_cast<uint64_t>(need);
}

double SweepDrawingThread::pauseFor(uint64_t writePosition, uint64_t readPosition, float ecgRate)
{
    if (writePosition > readPosition && static_cast<float>(writePosition - readPosition) > ecgRate)
        return kCatchUpPause;
    return 1.0;
}

uint64_t SweepDrawingThread::step()
{
    const Pace pace = m_pace();
    if (!m_store.enough_point_for_next_piece(samplesNeeded(pace)))
        return 0;
    m_drawStep(m_store.drawed_ecg_index());
    const float t = m_carry + pace.ecgRate / pace.viewFresh;
    const auto advance = static_cast<uint64_t>(t);
    m_carry = t - static_cast<float>(advance);
    m_store.one_piece_completed(advance);
    return advance;
}

void SweepDrawingThread::run()
{
    while (!m_stopping) {
        // The pause counts from the step's start, so the work of a step does not slow the paper.
        const auto stepStart = m_clock->now();
        step();
        const double pause = pauseFor(m_store.last_add_ecg_index(), m_store.drawed_ecg_index(),
                                      m_pace().ecgRate);
        const auto interval = std::chrono::duration<double>(pause / m_pace().viewFresh);
        const auto deadline = stepStart + std::chrono::duration_cast<SweepClock::TimePoint::duration>(interval);
        m_clock->waitUntil(deadline, [this] { return m_stopping.load(); });
    }
}

} // namespace corvana
