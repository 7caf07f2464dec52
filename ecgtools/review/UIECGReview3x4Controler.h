#pragma once

#include "ecgtools/review/UIECGReviewLeadPicker.h"

namespace corvana {

// Lead picker over the 3x4 layout: I-III, aVR-aVF, V1-V3 and V4-V6 in four columns.
class UIECGReview3x4Controler : public UIECGReviewLeadPicker
{
public:
    explicit UIECGReview3x4Controler(const QRect& frame, QWidget* parent = nullptr);
};

} // namespace corvana
