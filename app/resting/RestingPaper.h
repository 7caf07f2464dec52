#pragma once

#include <QRectF>

class QLabel;
class QWidget;

namespace corvana {

class UIECGBackgroundView;

// The calibrated paper of the resting views, inset by `space` in a view of `size`, with the
// global style's grid colours and widths.
UIECGBackgroundView* makeRestingPaper(QWidget* parent, const QSizeF& size, float space, float pixPermm, float scale);
// The caption "25mm/s  10mm/mV" at the bottom left of a view of `size`.
QLabel* makeCalibrationCaption(QWidget* parent, const QSizeF& size, float space, float scale);

} // namespace corvana
