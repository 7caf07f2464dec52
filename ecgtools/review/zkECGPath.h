#pragma once

#include "ecgtools/review/zkECGLead.h"
#include "ecgtools/review/zkECGLeads.h"
#include "ecgtools/review/zkTextAttributes.h"

#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QPainter;

namespace corvana {

// Calibrated ECG drawings for screens and printed pages: traces, calibration pulses,
// paper grids, lead names and ST values. Geometry only: every builder returns a new
// path for the caller to stroke, every draw operation writes into the caller's painter.
//
// Units: pix is drawing units (points or pixels) per paper millimetre; pointPerPoint is
// the distance between two samples (pix × mm/s ÷ samples/s); rateY is mm/mV; samples are
// micro-volts, drawn v × rateY × pix / 1000 above their baseline. Row r of a layout has
// its baseline at zeroY + (r + 0.66) × lineSpace. Every piece (a pulse, a trace, a mark)
// is its own subpath, so one stroke draws them all without joining them.
//
// Lead arrays may be shorter than expected or missing: the builders draw the samples
// that are there and skip the rest. Thread-safe (no shared state).
class zkECGPath
{
public:
    zkECGPath() = delete;

    // Rows of the leads whose flag is set (missing flags count as unset), in lead order.
    static QPainterPath buildCustomPath(const zkECGLeads& ecgs, float zeroX, float pointPerPoint, float zeroY,
                                        float rateY, float lineSpace, float pix, const std::vector<bool>& customLeads);
    static QPainterPath build12x1Path(const zkECGLeads& ecgs, float zeroX, float pointPerPoint, float zeroY,
                                      float rateY, float lineSpace, float pix);
    static QPainterPath buildLIMBPath(const zkECGLeads& ecgs, float zeroX, float pointPerPoint, float zeroY,
                                      float rateY, float lineSpace, float pix);

    static void drawCustomLeadName(QPainter& painter, const zkTextAttributes& attributes, float startX, float startY,
                                   float lineSpace, float pixPermm, const std::vector<bool>& customLeads);
    static void draw12x1LeadName(QPainter& painter, const zkTextAttributes& attributes, float startX, float startY,
                                 float lineSpace, float pixPermm);
    static void drawLIMBLeadName(QPainter& painter, const zkTextAttributes& attributes, float startX, float startY,
                                 float lineSpace, float pixPermm);

    // Simultaneous columns: every short lead shows samples ecgFromIndex onward (as many as
    // fit a column), the long lead (fullLead) runs whole along the bottom row. None unless
    // exactly 12 lead arrays are given.
    static std::optional<QPainterPath> build3x4Path(const zkECGLeads& ecgs, int64_t fullLead, int32_t ecgFromIndex,
                                                    float zeroX, float pointPerPoint, float zeroY, float rateY,
                                                    float lineSpace, float pix);
    static QPainterPath build6x2Path(const zkECGLeads& ecgs, int64_t fullLead, int32_t ecgFromIndex, float zeroX,
                                     float pointPerPoint, float zeroY, float rateY, float lineSpace, float pix);
    // Continuous columns: each column shows its own quarter (half) of the record.
    static QPainterPath build3x4ContinuncePath(const zkECGLeads& ecgs, int64_t fullLead, float zeroX,
                                               float pointPerPoint, float zeroY, float rateY, float lineSpace,
                                               float pix);
    static QPainterPath build6x2ContinuncePath(const zkECGLeads& ecgs, int64_t fullLead, float zeroX,
                                               float pointPerPoint, float zeroY, float rateY, float lineSpace,
                                               float pix);

    static void draw3x4LeadName(QPainter& painter, const zkTextAttributes& attributes, int64_t fullLead, float zeroX,
                                float ecgWidth, float zeroY, float lineSpace, float pix);
    static void draw6x2LeadName(QPainter& painter, const zkTextAttributes& attributes, int64_t fullLead, float zeroX,
                                float ecgWidth, float zeroY, float lineSpace, float pix);

    // Twelve ST templates on twelve rows with 4 mm marks at the Z, J and J+ms samples.
    static QPainterPath build12x1STPath(const zkECGLeads& templates, int16_t posZ, int16_t posJ, int64_t posJms,
                                        float zeroX, float zeroY, float rateY, float pointPerPoint, float lineSpace,
                                        float pixPermm);
    // ST level and slope of each lead beside the template rows; unit code 2 is mm, else mV.
    static void draw12x1STValue(QPainter& painter, const zkTextAttributes& valueFont, const zkTextAttributes& unitFont,
                                std::span<const float> uvs, uint64_t uvsUnit, std::span<const float> slopes,
                                float zeroX, float zeroY, float width, float lineSpace);
    // The box the ink of one lead's level and slope takes when draw12x1STValue sets them at
    // (zeroX, zeroY) with this width.
    static QRectF stValueBounds(const zkTextAttributes& valueFont, const zkTextAttributes& unitFont, float uv,
                                uint64_t uvsUnit, float slope, float zeroX, float zeroY, float width);
    // The width whose value column just holds one lead's level and slope.
    static float stValueWidth(const zkTextAttributes& valueFont, float uv, uint64_t uvsUnit, float slope);
    static QString stValueText(float uv, uint64_t uvsUnit);
    static QString stUnitText(uint64_t uvsUnit);
    static QString stSlopeText(float slope, uint64_t uvsUnit);
    static QString stSlopeUnitText(uint64_t uvsUnit);

    // Paper grids of a rectangle: 1 mm lines (not every 5th), 5 mm lines (not every
    // 10th) and 10 mm lines (edges included); together they never draw a line twice.
    static QPainterPath buildBg_mmLinesIn(const QRectF& rect, float pix);
    static QPainterPath buildBg_5mmLinesIn(const QRectF& rect, float pix);
    static QPainterPath buildBg_10mmLinesIn(const QRectF& rect, float pix);

    // The 1 mV calibration pulse at x0 on a baseline: 1.5 mm foot, a 2 mm top rateY mm
    // high, 1.5 mm foot; added as its own piece.
    static void addCalibrationPulse(QPainterPath& path, float x0, float baseline, float rateY, float pix);

    // One lead around middleY from zeroX, without a pulse.
    static QPainterPath buildOneLineECG(const zkECGLead& ecg, float zeroX, float pointPerPoint, float middleY,
                                        float rateY, float pix);

    static constexpr int kLeadCount = 12;
    static constexpr float kRowBaseline = 0.66f;      // baseline position within a row
    static constexpr float kPulseWidthMm = 5.0f;      // the 1 mV pulse and the place kept for it
    static constexpr float kLeadNameHeight = 40.0f;   // drawing units
};

} // namespace corvana
