#include "ecgtools/review/UIECGReview6x2Controler.h"

namespace corvana {

namespace {
constexpr int kRowsPerColumn = 6;
constexpr int kColumns = 2;
constexpr float kDefaultPixPermm = 0;  // set by the review view with its resolution
} // namespace

UIECGReview6x2Controler::UIECGReview6x2Controler(const QRect& frame, QWidget* parent)
    : UIECGReviewLeadPicker(frame, parent, kRowsPerColumn, kColumns, k6x2RowDivisor, kDefaultPixPermm)
{
}

} // namespace corvana
