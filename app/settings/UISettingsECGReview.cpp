#include "app/settings/UISettingsECGReview.h"

#include "ecgtools/review/UIECGReView.h"

namespace corvana {

UISettingsECGReview::UISettingsECGReview(const QRectF& frame, SettingsStore& store, float scale, QWidget* parent)
    : UISettingsRadioPairView(frame, store, scale, "review_continunce_mode", tr("Mode (3x4 6x2 Only)"),
                              {tr("Continunce"), QRectF(60, 120, 380, 80)},
                              {tr("Synchronization"), QRectF(340, 120, 380, 80)}, parent)
{
}

void UISettingsECGReview::save()
{
    if (UIECGReView* review = UIECGReView::shared(); review && review->isContinunceMode() != continuceMode())
        review->setIsContinunceMode(continuceMode());
    UISettingsRadioPairView::save();
}

} // namespace corvana
