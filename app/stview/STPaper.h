#pragma once

#include <QRectF>

class QWidget;

namespace corvana {

class UIECGBackgroundView;

// The ECG paper behind the ST views: transparent, in the global style's grid colours and widths.
class STPaper
{
public:
    STPaper() = delete;

    static UIECGBackgroundView* make(QWidget* parent, const QRectF& frame, float pixPermm);
    // White, rounded by `radius`, clipping its children as the ST cards do.
    static void makeCard(QWidget* card, float radius);
    // The rounded plate behind a pull-down in a card's corner.
    static void makeSelectorBackdrop(QWidget* parent, const QRectF& frame);
};

} // namespace corvana
