#include "libs/quendra/MeasurementTexts.h"

#include <cmath>
#include <cstdio>

namespace corvana::quendra {

namespace {

constexpr const char* kAbsentText = "--";

} // namespace

std::string MeasurementTexts::milliseconds(std::optional<double> ms)
{
    return ms ? std::to_string(std::lround(*ms)) + " ms" : std::string(kAbsentText) + " ms";
}

std::string MeasurementTexts::degrees(std::optional<int> angle)
{
    return (angle ? std::to_string(*angle) : std::string(kAbsentText)) + "°";
}

std::string MeasurementTexts::millivolts(double microvolts)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f mV", microvolts / 1000.0);
    return text;
}

MeasurementTexts::Dictionary MeasurementTexts::forLead(const Intervals& iv, double rrMs)
{
    return {
        {"RR", milliseconds(rrMs > 0.0 ? std::optional<double>(rrMs) : std::nullopt)},
        {"Pd", milliseconds(iv.pDuration)},
        {"PR", milliseconds(iv.pr)},
        {"QRS", milliseconds(iv.qrs)},
        {"QT", milliseconds(iv.qt)},
        {"QTc", milliseconds(iv.qtcBazett)},
        {"QTcF", milliseconds(iv.qtcFridericia)},
    };
}

MeasurementTexts::Dictionary MeasurementTexts::forAll(const Intervals& iv, double rrMs, const Axes& axes,
                                                      const std::array<LeadMorphology, kLeadCount>& morphology,
                                                      const std::array<Intervals, kLeadCount>& leadIntervals)
{
    Dictionary d = forLead(iv, rrMs);
    d["Paxis"] = degrees(axes.p);
    d["QRSaxis"] = degrees(axes.qrs);
    d["Taxis"] = degrees(axes.t);
    d["RV1"] = millivolts(morphology[V1].rHeight);
    d["RV5"] = millivolts(morphology[V5].rHeight);
    d["SV1"] = millivolts(morphology[V1].sDepth);
    d["SV5"] = millivolts(morphology[V5].sDepth);
    int longest = -1, shortest = -1;
    for (int lead = 0; lead < kLeadCount; ++lead) {
        if (!leadIntervals[lead].qt)
            continue;
        if (longest < 0 || *leadIntervals[lead].qt > *leadIntervals[longest].qt)
            longest = lead;
        if (shortest < 0 || *leadIntervals[lead].qt < *leadIntervals[shortest].qt)
            shortest = lead;
    }
    if (longest < 0) {
        d["QTdis"] = milliseconds(std::nullopt);
        return d;
    }
    d["QTdis"] = milliseconds(*leadIntervals[longest].qt - *leadIntervals[shortest].qt);
    d[std::string("QTmax(") + leadName(longest) + ")"] = milliseconds(leadIntervals[longest].qt);
    d[std::string("QTmin(") + leadName(shortest) + ")"] = milliseconds(leadIntervals[shortest].qt);
    return d;
}

} // namespace corvana::quendra
