#include "libs/orvale/Orvale.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "libs/orvale/OrvaleAnalysis.h"

namespace corvana {

namespace {

constexpr int kMinRate = 100;  // below, a QRS is not sampled well enough to find Z and J
constexpr int kMaxRate = 2000;
constexpr int kNoFault = 0;
constexpr int kNoTemplates = -1;

int16_t toInt16(double value)
{
    return static_cast<int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
}

Orvale::Templates toTemplates(const LeadRows& rows)
{
    Orvale::Templates out(rows.size());
    for (std::size_t lead = 0; lead < rows.size(); ++lead) {
        out[lead].reserve(rows[lead].size());
        for (float v : rows[lead])
            out[lead].push_back(toInt16(v));
    }
    return out;
}

} // namespace

Orvale::Orvale() = default;
Orvale::~Orvale() = default;

std::unique_lock<std::mutex> Orvale::guard() const
{
    return m_locking ? std::unique_lock<std::mutex>(m_mutex) : std::unique_lock<std::mutex>();
}

bool Orvale::createWithMe(const std::string& /*me*/, int16_t fs, int chn, double uVpb, bool mutexLock)
{
    std::scoped_lock lock(m_mutex);
    if (fs < kMinRate || fs > kMaxRate || chn != kLeads || !(uVpb > 0.0))
        return false;
    m_analysis = std::make_unique<OrvaleAnalysis>(fs, uVpb);
    m_locking = mutexLock;
    return true;
}

Orvale::Templates Orvale::restTemplWithTempl(const Templates& templates, int16_t posQ, int16_t posJ,
                                             int16_t postJms)
{
    const auto lock = guard();
    if (!m_analysis || templates.size() != static_cast<std::size_t>(kLeads)
        || std::any_of(templates.begin(), templates.end(), [](const auto& t) { return t.empty(); }))
        return {};
    LeadRows beats;
    for (std::size_t lead = 0; lead < beats.size(); ++lead)
        beats[lead].assign(templates[lead].begin(), templates[lead].end());
    m_analysis->setOffsetMs(postJms);
    return toTemplates(m_analysis->setRest(beats, posQ, posJ));
}

void Orvale::setPostJmsWithPostJms(int16_t postJms)
{
    const auto lock = guard();
    if (m_analysis)
        m_analysis->setOffsetMs(postJms);
}

bool Orvale::matchWithData(const Column& column)
{
    const auto lock = guard();
    if (!m_analysis)
        return false;
    m_analysis->push(column);
    return true;
}

int16_t Orvale::getMeanHRWithData1(int16_t /*data1*/, int16_t /*data2*/, int16_t /*data3*/)
{
    const auto lock = guard();
    return m_analysis ? m_analysis->heartRate() : 0;
}

bool Orvale::getNoise()
{
    const auto lock = guard();
    return m_analysis && m_analysis->noisy();
}

Orvale::Templates Orvale::getTempl()
{
    const auto lock = guard();
    if (!m_analysis || !m_analysis->templates())
        return Templates(kLeads);
    return toTemplates(*m_analysis->templates());
}

std::vector<int16_t> Orvale::getPos()
{
    const auto lock = guard();
    if (!m_analysis)
        return {0, 0, 0, kNoTemplates};
    const TemplateMarks& marks = m_analysis->marks();
    const bool measured = m_analysis->templates().has_value() && marks.valid();
    return {toInt16(marks.z), toInt16(marks.j), toInt16(m_analysis->offsetMs()),
            static_cast<int16_t>(measured ? kNoFault : kNoTemplates)};
}

std::vector<int16_t> Orvale::getSTuv()
{
    const auto lock = guard();
    if (!m_analysis)
        return std::vector<int16_t>(kLeads, 0);
    const auto& levels = m_analysis->st().levels;
    return {levels.begin(), levels.end()};
}

std::vector<float> Orvale::getSTslope()
{
    const auto lock = guard();
    if (!m_analysis)
        return std::vector<float>(kLeads, 0.0f);
    const auto& slopes = m_analysis->st().slopes;
    return {slopes.begin(), slopes.end()};
}

int16_t Orvale::getDukeWithStressSeconds(int16_t stressSeconds, double deepestSTwithmV, int16_t anginaPectoris)
{
    constexpr double kMmPerMv = 10.0;
    const double minutes = stressSeconds / 60.0;
    const double deviationMm = std::abs(deepestSTwithmV) * kMmPerMv;
    return toInt16(minutes - 5.0 * deviationMm - 4.0 * anginaPectoris);
}

int16_t Orvale::highestDuke()
{
    return getDukeWithStressSeconds(std::numeric_limits<int16_t>::max(), 0.0, 0);
}

int Orvale::sampleRate() const
{
    const auto lock = guard();
    return m_analysis ? m_analysis->frame().rate : 0;
}

void Orvale::keepBeats()
{
    const auto lock = guard();
    if (m_analysis)
        m_analysis->pipeline().keepBeats();
}

std::vector<int64_t> Orvale::takeBeats()
{
    const auto lock = guard();
    return m_analysis ? m_analysis->pipeline().takeBeats() : std::vector<int64_t>{};
}

} // namespace corvana
