#pragma once

#include "app/stview/STLists.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QWidget>

#include <functional>

namespace corvana {

class StandardStateButton;

// The column of thirteen buttons beside the live ST panel: "All", then I to V6. A tap selects one
// and reports its lead (12 for "All"); each lead button turns to the exception colour while its
// latest ST level lies beyond the ST thresholds. Main thread only.
class UILeadControlView : public QWidget
{
public:
    using ActionHandler = std::function<void(int lead)>;

    UILeadControlView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    static constexpr int kOpeningLead = 10;

    void setActionHandler(ActionHandler handler) { actionHandler_ = std::move(handler); }
    ActionHandler actionHandler() const { return actionHandler_; }
    // Twelve levels in µV colour the lead buttons; none restores every button's own look.
    void setStUvsArray(const STLevels& levels);
    void buttonAction(StandardStateButton* button);

    // Index 0 "All", index k + 1 lead k.
    const QList<StandardStateButton*>& buttonsArray() const { return buttonsArray_; }
    StandardStateButton* buttonForLead(int lead) const;

    QImage topSelectedImage() const { return topSelectedImage_; }
    QImage selectedImage() const { return selectedImage_; }
    QImage bottomSelectedImage() const { return bottomSelectedImage_; }
    QImage abnormalSelectedImage() const { return abnormalSelectedImage_; }
    QImage bottomAbnormalSelectedImage() const { return bottomAbnormalSelectedImage_; }
    QFont selectedFont() const { return selectedFont_; }
    QFont unSelectedFont() const { return unSelectedFont_; }

private:
    void setLook(StandardStateButton* button, bool abnormal);
    void setBackground(StandardStateButton* button, const QImage& image);

    QList<StandardStateButton*> buttonsArray_;
    QImage topSelectedImage_;
    QImage selectedImage_;
    QImage bottomSelectedImage_;
    QImage abnormalSelectedImage_;
    QImage bottomAbnormalSelectedImage_;
    QColor selectedColor_;
    QColor normalColor_;
    QColor abnormalColor_;
    QFont selectedFont_;
    QFont unSelectedFont_;
    ActionHandler actionHandler_;
};

} // namespace corvana
