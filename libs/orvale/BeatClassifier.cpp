#include "libs/orvale/BeatClassifier.h"

#include <algorithm>
#include <cmath>

namespace corvana {

namespace {

// The compared span ends 60 ms after the steepest slope: the QRS of a normal beat ends there,
// so a beat whose ST segment has changed still matches its class; a wide QRS (bundle-branch
// block, ectopic beats) still shows 120 ms of itself, enough to tell the shapes apart.
constexpr double kQrsBeforeSeconds = 0.06;
constexpr double kQrsAfterSeconds = 0.06;
constexpr double kMarginSeconds = 0.03;
constexpr double kMinCorrelation = 0.90;
constexpr double kMinAmplitude = 0.6; // of the class's QRS energy, as an RMS ratio
constexpr double kMaxAmplitude = 1.0 / kMinAmplitude;
constexpr double kScoreDecay = 0.97; // per beat: the score counts about the last 30 beats
constexpr double kTakeOverShare = 1.25; // a class must beat the dominant one by this to take over
constexpr double kSeedScore = 4.0;
constexpr std::size_t kMaxShapes = 8;
constexpr int kAveragedBeats = 8;
// QRS shapes are compared at about this rate: enough for their content, and cheap.
constexpr double kComparisonRateHz = 250.0; // a class's shape follows its newest beats with this weight

} // namespace

BeatClassifier::BeatClassifier(const TemplateFrame& frame)
    : m_margin(frame.samples(kMarginSeconds))
    , m_qrsFrom(-frame.samples(kQrsBeforeSeconds))
    , m_step(std::max(1, static_cast<int>(std::lround(frame.rate / kComparisonRateHz))))
    , m_qrsPoints((frame.samples(kQrsBeforeSeconds) + frame.samples(kQrsAfterSeconds)) / m_step)
    , m_fiducial(frame.fiducial)
{
}

BeatClassifier::Shape BeatClassifier::shapeOf(const LeadRows& rows, int origin) const
{
    Shape shape;
    shape.values.resize(static_cast<std::size_t>(kOrvaleLeads * m_qrsPoints));
    for (int lead = 0; lead < kOrvaleLeads; ++lead) {
        const float* x = rows[static_cast<std::size_t>(lead)].data() + origin + m_qrsFrom;
        float* out = shape.values.data() + lead * m_qrsPoints;
        double mean = 0.0;
        for (int i = 0; i < m_qrsPoints; ++i)
            mean += x[i * m_step];
        mean /= m_qrsPoints;
        for (int i = 0; i < m_qrsPoints; ++i) {
            out[i] = static_cast<float>(x[i * m_step] - mean);
            shape.energy += static_cast<double>(out[i]) * out[i];
        }
    }
    return shape;
}

double BeatClassifier::correlationAt(const Shape& shape, const LeadRows& rows, int origin, double& amplitude) const
{
    if (shape.energy <= 0.0)
        return -1.0;
    double cross = 0.0, energy = 0.0;
    for (int lead = 0; lead < kOrvaleLeads; ++lead) {
        const float* x = rows[static_cast<std::size_t>(lead)].data() + origin + m_qrsFrom;
        const float* y = shape.values.data() + lead * m_qrsPoints;
        double sx = 0.0, sxx = 0.0, sxy = 0.0; // y has mean 0, so sxy needs no centring
        for (int i = 0; i < m_qrsPoints; ++i) {
            const double v = x[i * m_step];
            sx += v;
            sxx += v * v;
            sxy += v * y[i];
        }
        cross += sxy;
        energy += sxx - sx * sx / m_qrsPoints;
    }
    if (energy <= 0.0)
        return -1.0;
    amplitude = std::sqrt(energy / shape.energy);
    return cross / std::sqrt(energy * shape.energy);
}

BeatClassifier::Match BeatClassifier::matchShape(const Shape& shape, const LeadRows& rows, int origin,
                                                 int maxShift) const
{
    // Coarse shifts a comparison step apart, then the samples around the best one.
    Match best;
    const auto tryShift = [&](int shift) {
        double amplitude = 0.0;
        const double r = correlationAt(shape, rows, origin + shift, amplitude);
        if (r > best.correlation)
            best = Match{-1, shift, r, amplitude};
    };
    for (int shift = -maxShift; shift <= maxShift; shift += m_step)
        tryShift(shift);
    const int coarse = best.shift;
    for (int shift = std::max(-maxShift, coarse - m_step + 1); shift <= std::min(maxShift, coarse + m_step - 1); ++shift)
        if (shift != coarse)
            tryShift(shift);
    return best;
}

BeatClassifier::Match BeatClassifier::bestMatch(const LeadRows& rows, int origin, int maxShift) const
{
    Match best;
    for (std::size_t i = 0; i < m_shapes.size(); ++i) {
        Match m = matchShape(m_shapes[i], rows, origin, maxShift);
        if (m.correlation > best.correlation) {
            best = m;
            best.shape = static_cast<int>(i);
        }
    }
    return best;
}

bool BeatClassifier::similar(const Match& m)
{
    return m.shape >= 0 && m.correlation >= kMinCorrelation && m.amplitude >= kMinAmplitude
        && m.amplitude <= kMaxAmplitude;
}

void BeatClassifier::learn(Shape& shape, const Shape& beat) const
{
    ++shape.beats;
    const float weight = 1.0f / static_cast<float>(std::min(shape.beats, kAveragedBeats));
    shape.energy = 0.0;
    for (std::size_t i = 0; i < shape.values.size(); ++i) {
        shape.values[i] += weight * (beat.values[i] - shape.values[i]);
        shape.energy += static_cast<double>(shape.values[i]) * shape.values[i];
    }
}

BeatClassifier::Verdict BeatClassifier::classify(const LeadRows& window)
{
    const int origin = m_margin + m_fiducial;
    Match m = bestMatch(window, origin, m_margin);
    const bool unlikeAny = !similar(m);
    for (Shape& s : m_shapes)
        s.score *= kScoreDecay;
    if (unlikeAny) {
        if (m_shapes.size() == kMaxShapes) {
            const auto weakest = std::min_element(m_shapes.begin(), m_shapes.end(), [](const Shape& a, const Shape& b) {
                return a.score < b.score;
            });
            const int index = static_cast<int>(weakest - m_shapes.begin());
            m_shapes.erase(weakest);
            if (m_dominant > index)
                --m_dominant;
            else if (m_dominant == index)
                m_dominant = -1;
        }
        Shape fresh = shapeOf(window, origin);
        fresh.beats = 1;
        m_shapes.push_back(std::move(fresh));
        m = Match{static_cast<int>(m_shapes.size()) - 1, 0, 1.0, 1.0};
    } else {
        learn(m_shapes[static_cast<std::size_t>(m.shape)], shapeOf(window, origin + m.shift));
    }
    m_shapes[static_cast<std::size_t>(m.shape)].score += 1.0;
    electDominant();
    return Verdict{m.shape == m_dominant, m.shift, unlikeAny};
}

void BeatClassifier::electDominant()
{
    const auto strongest = std::max_element(m_shapes.begin(), m_shapes.end(), [](const Shape& a, const Shape& b) {
        return a.score < b.score;
    });
    const int index = static_cast<int>(strongest - m_shapes.begin());
    if (m_dominant < 0 || strongest->score > kTakeOverShare * m_shapes[static_cast<std::size_t>(m_dominant)].score)
        m_dominant = index;
}

void BeatClassifier::seed(const LeadRows& beat)
{
    m_shapes.clear();
    Shape shape = shapeOf(beat, m_fiducial);
    shape.beats = kAveragedBeats;
    shape.score = kSeedScore;
    m_shapes.push_back(std::move(shape));
    m_dominant = 0;
}

std::optional<int> BeatClassifier::alignOnDominant(const LeadRows& beat) const
{
    if (m_dominant < 0)
        return std::nullopt;
    Match m = matchShape(m_shapes[static_cast<std::size_t>(m_dominant)], beat, m_fiducial, m_margin);
    m.shape = m_dominant;
    return similar(m) ? std::optional<int>(m.shift) : std::nullopt;
}

} // namespace corvana
