#pragma once

#include <QList>
#include <QPainterPath>

#include <optional>

namespace corvana {

class StaticAnalisysResult;
class StaticAnalisysResultLead;

// Where the samples of a median beat lie on calibrated paper: the beat is centred in a view of
// the given width, `speed` mm/s across and `rate` mm/mV up from `middle`.
struct MedianBeatScale
{
    float ecgRate = 460;   // samples per second
    float rate = 10;       // mm per mV
    float speed = 25;      // mm per second
    float pixPermm = 1;    // points per mm

    // A rate read from a record may be 0 or negative: nothing can be placed then.
    bool canPlace() const { return ecgRate > 0 && pixPermm > 0; }
    double pointsPerSample() const { return double(pixPermm) * speed / ecgRate; }
    double startX(double width, int samples) const { return (width - samples * pointsPerSample()) / 2; }
    double x(double x0, double index) const { return x0 + index * pointsPerSample(); }
    double y(double middle, double microvolts) const { return middle - microvolts * pixPermm * rate / 1000; }
    // The sample under x, truncated toward zero.
    int sampleIndexAt(double x, double x0) const { return int((x - x0) / pointsPerSample()); }
    QPainterPath trace(const QList<int>& samples, double x0, double middle) const;
};

// The record of lead 0 to 11, or of all leads for 12; null when the result has none.
StaticAnalisysResultLead* restingLeadEntry(const StaticAnalisysResult* result, int lead);

} // namespace corvana
