#pragma once

#include "app/settings/UISettingsRadioPairView.h"

namespace corvana {

// Whether the review view draws its 3x4 and 6x2 layouts as one continuous strip per row
// or as synchronised columns. The bottom ECG panel reads `continuceMode` when it builds
// its review view; a save also switches the review view that exists.
// Main thread only.
class UISettingsECGReview : public UISettingsRadioPairView
{
    Q_OBJECT
public:
    UISettingsECGReview(const QRectF& frame, SettingsStore& store, float scale, QWidget* parent = nullptr);

    void save() override;
    bool continuceMode() const { return yesSelected(); }
};

} // namespace corvana
