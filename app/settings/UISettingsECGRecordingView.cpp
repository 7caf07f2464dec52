#include "app/settings/UISettingsECGRecordingView.h"

namespace corvana {

UISettingsECGRecordingView::UISettingsECGRecordingView(const QRectF& frame, SettingsStore& store, float scale,
                                                       QWidget* parent)
    : UISettingsRadioPairView(frame, store, scale, "lineAtcurrentHR", tr("HR Line At:"),
                              {tr("Recording HR"), QRectF(500, 120, 400, 80)},
                              {tr("Maximum HR"), QRectF(100, 120, 400, 80)}, parent)
{
}

} // namespace corvana
