#pragma once

#include "ecgtools/util/EcgBatch.h"

#include <QString>

#include <cstdint>

namespace corvana {

class StaticLevel;
struct STSecond;

// What the review of recorded ECG shows on the main screen: the left panel's values, the ST
// panel's templates, the bottom panel's review strip and amplifier text. The main screen
// implements it.
class ReviewPanels
{
public:
    virtual ~ReviewPanels() = default;
    virtual void reviewHeartRate(int64_t heartRate, int64_t targetHR, int64_t maxPredHR) = 0;
    virtual void reviewSpO2(int spO2) = 0;
    // Enabled, fully opaque labels with the two values.
    virtual void reviewBloodPressure(const QString& systolic, const QString& diastolic) = 0;
    virtual void showReviewTemplates(const STSecond& st) = 0;
    // The strip shown with the span's ECG, ending at `endSeconds`.
    virtual void showReviewStrip(float rate, const EcgBatch& ecg, float endSeconds) = 0;
    virtual void hideReviewStrip() = 0;
    // Where a drag of the strip goes: the progress bar's exercise review (no level) or its
    // review of the pre-test level.
    virtual void setReviewMoveTarget(StaticLevel* level) = 0;
    virtual void showReviewDeviceInfo(const QString& text) = 0;
};

} // namespace corvana
