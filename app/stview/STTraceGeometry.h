#pragma once

#include "app/stview/STLists.h"

#include <QPainterPath>

#include <optional>

namespace corvana {

// Where the samples of an ST template lie on ECG paper: `pixPermm` points per mm, `speedX`
// mm/s, `rateY` mm/mV, `rate` samples per second. A rate of 0 or below has no geometry.
class STTraceGeometry
{
public:
    STTraceGeometry(float pixPermm, float speedX, float rateY, float rate);

    bool isDrawable() const { return rate_ > 0; }
    // Points per sample; 0 without a usable rate.
    float pointsPerSample() const;
    // Points for `uv` microvolts above the zero line.
    float height(float uv) const;
    float yOf(float uv, float middle) const { return middle - height(uv); }
    // The left edge of a template of `count` samples centred in `width`.
    float centredX0(float width, qsizetype count) const;
    float xOf(float x0, float index) const { return x0 + index * pointsPerSample(); }

    // One open polyline, `shift` added to every y.
    QPainterPath polyline(const STTemplate& samples, float x0, float middle, float shift = 0) const;
    // The same, broken wherever a sample's y falls outside [minY, maxY].
    QPainterPath bandedPolyline(const STTemplate& samples, float x0, float middle, float shift, float minY,
                                float maxY) const;
    // A vertical tick of `halfLengthMm` above and below the zero line.
    QPainterPath tick(float x, float middle, float halfLengthMm) const;

    // Sample index of J + `jms` milliseconds, truncated to 16 bits as the marks are.
    static int16_t jmsIndex(int16_t jms, int16_t j, float rate);

private:
    float pixPermm_;
    float speedX_;
    float rateY_;
    float rate_;
};

} // namespace corvana
