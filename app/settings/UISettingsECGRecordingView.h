#pragma once

#include "app/settings/UISettingsRadioPairView.h"

namespace corvana {

// Where the live progress bar draws its heart-rate line: at the maximum heart rate, or at
// the heart rate of the recording. The progress bar reads `lineAtCurrentHR`.
// Main thread only.
class UISettingsECGRecordingView : public UISettingsRadioPairView
{
    Q_OBJECT
public:
    UISettingsECGRecordingView(const QRectF& frame, SettingsStore& store, float scale, QWidget* parent = nullptr);

    bool lineAtCurrentHR() const { return yesSelected(); }
};

} // namespace corvana
