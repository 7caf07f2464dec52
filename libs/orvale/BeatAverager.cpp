#include "libs/orvale/BeatAverager.h"

#include <algorithm>
#include <cmath>

namespace corvana {

namespace {

constexpr double kKnotBeforeSeconds = 0.07; // PR segment before the first template tells better
constexpr double kKnotHalfWidthSeconds = 0.01;
constexpr double kMaxKnotGapSeconds = 2.5; // knots further apart say nothing of the wander between

} // namespace

BeatAverager::BeatAverager(const TemplateFrame& frame)
    : m_frame(frame)
    , m_knotIndex(frame.fiducial - frame.samples(kKnotBeforeSeconds))
    , m_knotHalfWidth(std::max(1, frame.samples(kKnotHalfWidthSeconds)))
    , m_maxKnotGap(frame.samples(kMaxKnotGapSeconds))
    , m_ring(kBeats)
{
}

BeatAverager::Knot BeatAverager::knotOf(const LeadRows& rows, int64_t fiducialSample) const
{
    Knot knot;
    knot.at = static_cast<double>(fiducialSample + m_knotIndex - m_frame.fiducial);
    const int from = std::max(0, m_knotIndex - m_knotHalfWidth);
    const int to = std::min(m_frame.length - 1, m_knotIndex + m_knotHalfWidth);
    for (std::size_t lead = 0; lead < rows.size(); ++lead) {
        double sum = 0.0;
        for (int i = from; i <= to; ++i)
            sum += rows[lead][static_cast<std::size_t>(i)];
        knot.level[lead] = static_cast<float>(sum / (to - from + 1));
    }
    return knot;
}

void BeatAverager::add(LeadRows beat, int64_t fiducialSample)
{
    Pending next{std::move(beat), fiducialSample, {}};
    next.knot = knotOf(next.rows, fiducialSample);
    if (m_waiting)
        finishWaiting(fiducialSample - m_waiting->fiducial <= m_maxKnotGap ? &next.knot : nullptr);
    m_waiting = std::move(next);
}

void BeatAverager::flush(int64_t now)
{
    if (m_waiting && now - m_waiting->fiducial > m_maxKnotGap)
        finishWaiting(nullptr);
}

void BeatAverager::clear()
{
    m_waiting.reset();
    m_hasLastKnot = false;
    m_count = 0;
    m_next = 0;
    m_changed = false;
}

void BeatAverager::finishWaiting(const Knot* next)
{
    Pending& beat = *m_waiting;
    std::vector<const Knot*> knots;
    if (m_hasLastKnot && beat.knot.at - m_lastKnot.at <= static_cast<double>(m_maxKnotGap))
        knots.push_back(&m_lastKnot);
    knots.push_back(&beat.knot);
    if (next)
        knots.push_back(next);
    subtractBaseline(beat.rows, beat.fiducial, knots);
    m_lastKnot = beat.knot;
    m_hasLastKnot = true;
    store(std::move(beat.rows));
    m_waiting.reset();
}

void BeatAverager::subtractBaseline(LeadRows& rows, int64_t fiducialSample,
                                    const std::vector<const Knot*>& knots) const
{
    // Lagrange interpolation through the knots; times relative to the first knot keep it exact.
    const double origin = knots.front()->at;
    const int64_t start = fiducialSample - m_frame.fiducial;
    std::vector<double> weights(knots.size());
    for (int i = 0; i < m_frame.length; ++i) {
        const double t = static_cast<double>(start + i) - origin;
        for (std::size_t j = 0; j < knots.size(); ++j) {
            double w = 1.0;
            for (std::size_t k = 0; k < knots.size(); ++k)
                if (k != j)
                    w *= (t - (knots[k]->at - origin)) / (knots[j]->at - knots[k]->at);
            weights[j] = w;
        }
        for (std::size_t lead = 0; lead < rows.size(); ++lead) {
            double baseline = 0.0;
            for (std::size_t j = 0; j < knots.size(); ++j)
                baseline += weights[j] * knots[j]->level[lead];
            rows[lead][static_cast<std::size_t>(i)] -= static_cast<float>(baseline);
        }
    }
}

void BeatAverager::store(LeadRows&& rows)
{
    m_ring[static_cast<std::size_t>(m_next)] = std::move(rows);
    m_next = (m_next + 1) % kBeats;
    m_count = std::min(m_count + 1, kBeats);
    m_changed = true;
}

void BeatAverager::sortColumns(std::vector<float>& matrix, int rows, int columns)
{
    // Odd-even transposition sort run on every column at once: the same compare-exchange
    // pattern for all columns, so the inner loop is a plain min/max over two rows.
    for (int pass = 0; pass < rows; ++pass) {
        for (int r = pass % 2; r + 1 < rows; r += 2) {
            float* a = matrix.data() + static_cast<std::size_t>(r) * columns;
            float* b = a + columns;
            for (int c = 0; c < columns; ++c) {
                const float lo = std::min(a[c], b[c]);
                const float hi = std::max(a[c], b[c]);
                a[c] = lo;
                b[c] = hi;
            }
        }
    }
}

LeadRows BeatAverager::average()
{
    m_changed = false;
    LeadRows out;
    if (m_count == 0)
        return out;
    const int n = m_count;
    const int trim = n / 4;
    const int length = m_frame.length;
    m_scratch.resize(static_cast<std::size_t>(n) * length);
    for (std::size_t lead = 0; lead < out.size(); ++lead) {
        for (int b = 0; b < n; ++b)
            std::copy(m_ring[static_cast<std::size_t>(b)][lead].begin(), m_ring[static_cast<std::size_t>(b)][lead].end(),
                      m_scratch.begin() + static_cast<long>(b) * length);
        sortColumns(m_scratch, n, length);
        out[lead].assign(static_cast<std::size_t>(length), 0.0f);
        for (int b = trim; b < n - trim; ++b)
            for (int i = 0; i < length; ++i)
                out[lead][static_cast<std::size_t>(i)] += m_scratch[static_cast<std::size_t>(b) * length + i];
        const float scale = 1.0f / static_cast<float>(n - 2 * trim);
        for (float& v : out[lead])
            v *= scale;
    }
    return out;
}

} // namespace corvana
