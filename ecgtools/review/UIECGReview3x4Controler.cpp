#include "ecgtools/review/UIECGReview3x4Controler.h"

namespace corvana {

namespace {
constexpr int kRowsPerColumn = 3;
constexpr int kColumns = 4;
constexpr float kDefaultPixPermm = 6.2f;
} // namespace

UIECGReview3x4Controler::UIECGReview3x4Controler(const QRect& frame, QWidget* parent)
    : UIECGReviewLeadPicker(frame, parent, kRowsPerColumn, kColumns, k3x4RowDivisor, kDefaultPixPermm)
{
}

} // namespace corvana
