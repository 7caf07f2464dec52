#include "tools/st-ecg-gen/SyntheticStEcg.h"

#include "libs/orvale/LeadNames.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

namespace corvana {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Wave timing relative to R, in seconds: Q, R and S fixed, so J is exactly kJ after R.
constexpr double kQCentre = -0.025, kQHalf = 0.012;
constexpr double kRHalf = 0.022;
constexpr double kSCentre = 0.028, kSHalf = 0.014;
constexpr double kJ = kSCentre + kSHalf;
constexpr double kPHalf = 0.045;
// A premature ventricular beat: wide, no P wave, its T wave against the QRS.
constexpr double kEctopicHalf = 0.06;
constexpr double kEctopicPrematurity = 0.62;
constexpr double kEctopicPause = 1.38;
constexpr double kMainsHz = 50.0;
constexpr double kBreathHz = 0.25;
constexpr double kDriftHz = 0.07;

// Raised cosine: 1 at the centre, exactly 0 from halfWidth on.
double pulse(double t, double centre, double halfWidth)
{
    const double x = (t - centre) / halfWidth;
    return std::abs(x) >= 1.0 ? 0.0 : 0.5 * (1.0 + std::cos(std::numbers::pi * x));
}

double smoothstep(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}

struct Timing {
    double pCentre, tCentre, tUp, tDown;
};

// PR and QT shorten as the rate climbs; the T wave never starts before J + 110 ms.
Timing timingFor(double rr)
{
    const double root = std::sqrt(rr);
    return {-(0.12 + 0.06 * rr), 0.28 * root + 0.04, 0.10 * root, 0.07 * root};
}

// The limb leads that follow from I and II, as the amplifier derives them.
std::array<double, 4> limbLeads(double i, double ii)
{
    return {ii - i, -(i + ii) / 2.0, i - ii / 2.0, ii - i / 2.0};
}

constexpr int kNormalBeat = 1;
constexpr int kVentricularBeat = 5;
constexpr int kSkip = 59;

std::string baseName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeSignals(const SyntheticStEcg& ecg, const std::string& record)
{
    std::ofstream dat(record + ".dat", std::ios::binary);
    const std::size_t total = ecg.leads()[0].size();
    for (std::size_t n = 0; n < total; ++n)
        for (const auto& lead : ecg.leads()) {
            const long v = std::lround(std::fmin(32767.0, std::fmax(-32768.0, lead[n])));
            dat.put(static_cast<char>(v & 0xFF)).put(static_cast<char>((v >> 8) & 0xFF));
        }
    std::ofstream hea(record + ".hea");
    const std::string name = baseName(record);
    hea << name << " " << SyntheticStEcg::kLeads << " " << ecg.rate() << " " << total << "\n";
    for (const char* lead : kOrvaleLeadNames)
        hea << name << ".dat 16 1000 16 0 0 0 0 " << lead << "\n";
    return static_cast<bool>(dat) && static_cast<bool>(hea);
}

bool writeBeats(const SyntheticStEcg& ecg, const std::string& record)
{
    std::ofstream atr(record + ".atr", std::ios::binary);
    const auto word = [&atr](unsigned w) { atr.put(static_cast<char>(w & 0xFF)).put(static_cast<char>(w >> 8)); };
    long last = 0;
    for (const auto& beat : ecg.beats()) {
        const long at = std::lround(beat.rSeconds * ecg.rate());
        const long step = at - last;
        if (step > 1023) { // a long step goes in a SKIP word with 32 bits, high word first
            word(kSkip << 10);
            word(static_cast<unsigned>(step >> 16));
            word(static_cast<unsigned>(step & 0xFFFF));
            word(static_cast<unsigned>((beat.ectopic ? kVentricularBeat : kNormalBeat) << 10));
        } else {
            word(static_cast<unsigned>(((beat.ectopic ? kVentricularBeat : kNormalBeat) << 10) | step));
        }
        last = at;
    }
    word(0);
    return static_cast<bool>(atr);
}

} // namespace

bool SyntheticStEcg::writeRecord(const std::string& record) const
{
    return writeSignals(*this, record) && writeBeats(*this, record);
}

const char* SyntheticStEcg::leadName(int lead)
{
    return kOrvaleLeadNames[static_cast<std::size_t>(lead)];
}

SyntheticStEcg::SyntheticStEcg(const Options& options)
    : m_options(options)
    , m_random(options.seed)
{
    chooseShapes();
    placeBeats();
    const auto total = static_cast<std::size_t>(std::lround(m_options.seconds * m_options.rate));
    std::array<std::vector<double>, kStoredLeads> stored;
    for (auto& lead : stored)
        lead.assign(total, 0.0);
    for (std::size_t b = 0; b < m_beats.size(); ++b)
        addBeat(m_beats[b], m_intervals[b], stored);
    addNoise(stored);
    deriveLeads(stored);
}

double SyntheticStEcg::uniform(double from, double to)
{
    // 53 random bits: the same numbers with every standard library.
    return from + (to - from) * static_cast<double>(m_random() >> 11) * 0x1.0p-53;
}

double SyntheticStEcg::gaussian()
{
    const double u1 = std::max(uniform(0.0, 1.0), 1e-300);
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(kTwoPi * uniform(0.0, 1.0));
}

void SyntheticStEcg::chooseShapes()
{
    // I, II, V1..V6: a normal axis and R-wave progression, varied a little per seed; ST levels
    // from -200 to +150 uV and slopes from -1.5 to +2 mV/s, as in exercise.
    constexpr std::array<Shape, kStoredLeads> kBase = {{{80, -60, 700, -100, 220, 0, 0},
                                                        {130, -80, 1100, -150, 320, 0, 0},
                                                        {60, 0, 250, -900, -80, 0, 0},
                                                        {80, 0, 450, -1300, 380, 0, 0},
                                                        {80, -30, 850, -800, 450, 0, 0},
                                                        {90, -60, 1300, -400, 420, 0, 0},
                                                        {90, -80, 1200, -220, 350, 0, 0},
                                                        {80, -70, 900, -120, 280, 0, 0}}};
    for (std::size_t lead = 0; lead < kStoredLeads; ++lead) {
        Shape s = kBase[lead];
        const double scale = uniform(0.8, 1.2);
        s.p *= scale;
        s.q *= scale;
        s.r *= scale;
        s.s *= scale;
        s.t *= uniform(0.8, 1.2);
        s.stLevel = uniform(-200.0, 150.0);
        s.stSlopeUvPerS = uniform(-1500.0, 2000.0);
        m_shapes[lead] = s;
    }
    std::array<LeadTruth, kStoredLeads> stored{};
    for (std::size_t lead = 0; lead < kStoredLeads; ++lead) {
        const Shape& s = m_shapes[lead];
        stored[lead] = {s.stLevel + 0.06 * s.stSlopeUvPerS, s.stLevel + 0.08 * s.stSlopeUvPerS, s.stSlopeUvPerS / 1000.0};
    }
    const auto derive = [&](auto field) {
        const std::array<double, 4> limb = limbLeads(stored[0].*field, stored[1].*field);
        m_truth[0].*field = stored[0].*field;
        m_truth[1].*field = stored[1].*field;
        for (std::size_t k = 0; k < limb.size(); ++k)
            m_truth[2 + k].*field = limb[k];
        for (std::size_t v = 0; v < 6; ++v)
            m_truth[6 + v].*field = stored[2 + v].*field;
    };
    derive(&LeadTruth::st60);
    derive(&LeadTruth::st80);
    derive(&LeadTruth::slope);
}

void SyntheticStEcg::placeBeats()
{
    const double meanRr = 60.0 / m_options.heartRate;
    const auto ectopicAt = [&](int index) { return m_options.ectopicEvery > 0 && index % m_options.ectopicEvery == 0; };
    double t = 0.5;
    double rr = meanRr; // a beat's interval is the one before it; its shape follows that rate
    for (int index = 1; t < m_options.seconds - 1.0; ++index) {
        m_beats.push_back({t, ectopicAt(index)});
        m_intervals.push_back(rr);
        // An ectopic beat comes early and the pause after it makes up for that.
        rr = meanRr * (1.0 + 0.03 * std::sin(kTwoPi * t * kBreathHz) + 0.01 * gaussian());
        if (ectopicAt(index + 1))
            rr *= kEctopicPrematurity;
        else if (ectopicAt(index))
            rr *= kEctopicPause;
        t += rr;
    }
}

void SyntheticStEcg::addBeat(const Beat& beat, double rr, std::array<std::vector<double>, kStoredLeads>& stored) const
{
    const double rate = m_options.rate;
    const Timing timing = timingFor(rr);
    const double tEnd = timing.tCentre + timing.tDown;
    const auto first = static_cast<long>(std::floor((beat.rSeconds + timing.pCentre - kPHalf) * rate));
    const auto last = static_cast<long>(std::ceil((beat.rSeconds + tEnd) * rate));
    for (long n = std::max(0L, first); n <= last && n < static_cast<long>(stored[0].size()); ++n) {
        const double t = n / rate - beat.rSeconds;
        for (std::size_t lead = 0; lead < kStoredLeads; ++lead) {
            const Shape& s = m_shapes[lead];
            double v = 0.0;
            if (beat.ectopic) {
                v = -0.8 * s.r * pulse(t, 0.02, kEctopicHalf) - 0.6 * s.t * pulse(t, timing.tCentre + 0.04, timing.tUp);
            } else {
                v = s.p * pulse(t, timing.pCentre, kPHalf) + s.q * pulse(t, kQCentre, kQHalf) + s.r * pulse(t, 0.0, kRHalf)
                    + s.s * pulse(t, kSCentre, kSHalf)
                    + s.t * pulse(t, timing.tCentre, t < timing.tCentre ? timing.tUp : timing.tDown);
                // ST: eased in during the QRS, straight from J to the T peak, gone at the T end.
                if (t > 0.0 && t < kJ)
                    v += s.stLevel * smoothstep(t / kJ);
                else if (t >= kJ && t < tEnd)
                    v += (s.stLevel + s.stSlopeUvPerS * (std::min(t, timing.tCentre) - kJ))
                        * (1.0 - smoothstep((t - timing.tCentre) / timing.tDown));
            }
            stored[lead][static_cast<std::size_t>(n)] += v;
        }
    }
}

void SyntheticStEcg::addNoise(std::array<std::vector<double>, kStoredLeads>& stored)
{
    if (m_options.noise <= 0.0)
        return;
    const double rate = m_options.rate;
    for (auto& lead : stored) {
        const double breath = m_options.noise * m_options.wanderUv * uniform(0.6, 1.2);
        const double drift = 0.6 * breath;
        const double breathPhase = uniform(0.0, kTwoPi), driftPhase = uniform(0.0, kTwoPi), mainsPhase = uniform(0.0, kTwoPi);
        const double muscle = m_options.noise * m_options.muscleUv;
        const double mains = m_options.noise * m_options.mainsUv;
        double previous = gaussian();
        for (std::size_t n = 0; n < lead.size(); ++n) {
            const double t = static_cast<double>(n) / rate;
            const double white = gaussian();
            // Muscle noise: white noise with the top of the band softened by a two-tap mean.
            lead[n] += breath * std::sin(kTwoPi * kBreathHz * t + breathPhase) + drift * std::sin(kTwoPi * kDriftHz * t + driftPhase)
                + muscle * (white + previous) * std::numbers::sqrt2 * 0.5 + mains * std::sin(kTwoPi * kMainsHz * t + mainsPhase);
            previous = white;
        }
    }
}

void SyntheticStEcg::deriveLeads(const std::array<std::vector<double>, kStoredLeads>& stored)
{
    const std::size_t total = stored[0].size();
    for (auto& lead : m_leads)
        lead.resize(total);
    for (std::size_t n = 0; n < total; ++n) {
        m_leads[0][n] = stored[0][n];
        m_leads[1][n] = stored[1][n];
        const std::array<double, 4> limb = limbLeads(stored[0][n], stored[1][n]);
        for (std::size_t k = 0; k < limb.size(); ++k)
            m_leads[2 + k][n] = limb[k];
        for (std::size_t v = 0; v < 6; ++v)
            m_leads[6 + v][n] = stored[2 + v][n];
    }
}

} // namespace corvana
