#pragma once

#include "ecgtools/review/UIECGReviewLeadPicker.h"

namespace corvana {

// Lead picker over the 6x2 layout: I-aVF and V1-V6 in two columns.
class UIECGReview6x2Controler : public UIECGReviewLeadPicker
{
public:
    explicit UIECGReview6x2Controler(const QRect& frame, QWidget* parent = nullptr);
};

} // namespace corvana
