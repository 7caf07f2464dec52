#include "acquisition/decoder/SampleConverter.h"

#include "acquisition/decoder/Saturated.h"
#include "acquisition/filters/CrtRRdetect.h"

namespace corvana {
namespace {

constexpr int kMinHeartRate = 30; // beats per minute
constexpr int kMaxHeartRate = 400;

// Frame slots after the Wilson step.
constexpr int kSlotI = 0;
constexpr int kSlotII = 1;
constexpr int kSlotV1 = 2;

} // namespace

SampleConverter::SampleConverter() = default;
SampleConverter::~SampleConverter() = default;

void SampleConverter::wilsonConverter(EcgFrame& frame)
{
    const int a = frame[0];
    const int b = frame[7];
    const int k = -(a + b) / 3;
    // c1..c6 sit in slots 1..6 and move up one slot as V1..V6; walk down so none is overwritten.
    // Leads beyond 16 bits stay at the limit (a - b reaches 65535, -b 32768).
    for (int slot = 7; slot >= kSlotV1; --slot)
        frame[slot] = saturated(frame[slot - 1] + k);
    frame[kSlotI] = saturated(a - b);
    frame[kSlotII] = saturated(-b);
}

void SampleConverter::setScale(double microvoltsPerCount, int16_t sample)
{
    uVpb_ = microvoltsPerCount;
    sample_ = sample;
    readyGo_ = 0;
}

void SampleConverter::clearFilters()
{
    filters_.clear();
    m_pRRdetect.reset();
}

void SampleConverter::createFilters(const FilterSettings& settings, int channels)
{
    clearFilters();
    readyGo_ = 0;
    const int s = sample_;
    if (s < 1)
        return;
    filters_.build(settings, s, channels);
    m_pRRdetect = std::make_unique<CrtRRdetect>(s, static_cast<int>(settings.notchFreq));
}

void SampleConverter::filterAndConvert8DataTo12Array(std::span<const EcgFrame> frames, EcgBatch& batch,
                                                     const std::function<void(int)>& heartRate)
{
    for (auto& lead : batch) {
        lead.clear();
        lead.reserve(frames.size());
    }
    for (EcgFrame frame : frames) {
        wilsonConverter(frame);
        blankOrScale(frame);
        if (filtersOn_)
            filters_.filter(frame.data());
        detectBeat(frame, heartRate);
        appendLeads(frame, batch);
    }
}

void SampleConverter::blankOrScale(EcgFrame& frame)
{
    // The filters and the amplifier settle during the first third of a second.
    if (readyGo_ <= sample_ / 3) {
        frame.fill(0);
        ++readyGo_;
        return;
    }
    for (auto& v : frame)
        v = saturated(v * uVpb_);
}

void SampleConverter::detectBeat(const EcgFrame& frame, const std::function<void(int)>& heartRate)
{
    if (!m_pRRdetect)
        return;
    const int rr = m_pRRdetect->QRSdetect(frame[kSlotI], frame[kSlotII], frame[kSlotV1]);
    if (rr == 0)
        return;
    const int hr = heartRateFor(sample_, rr);
    if (hr == 0)
        return;
    HR_ = static_cast<int16_t>(hr);
    if (heartRate)
        heartRate(hr);
}

int SampleConverter::heartRateFor(int sample, int rr)
{
    const int hr = sample * 60 / rr;
    return hr >= kMinHeartRate && hr <= kMaxHeartRate ? hr : 0;
}

void SampleConverter::appendLeads(const EcgFrame& frame, EcgBatch& batch) const
{
    const int leadI = frame[kSlotI];
    const int leadII = frame[kSlotII];
    // III, aVR, aVL, aVF from I and II; halves truncate toward zero.
    const int derived[] = {leadII - leadI, -(leadI / 2) - (leadII / 2), leadI - leadII / 2, leadII - leadI / 2};
    const bool allOff = leads_.limbElectrodeOff();

    const auto put = [&](int lead, int value, bool off) { batch[lead].push_back(off ? 0 : saturated(value)); };
    put(0, leadI, allOff);
    put(1, leadII, allOff);
    for (int i = 0; i < 4; ++i)
        put(2 + i, derived[i], allOff);
    for (int i = 0; i < 6; ++i)
        put(6 + i, frame[kSlotV1 + i], allOff || leads_.chest[i] == 1);
}

} // namespace corvana
