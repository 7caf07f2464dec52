/*
 * Shows one phrase as a row with a check box and a remove button, and passes clicks on to handlers
 * set by the owner. A tap does not change the tick here: the owner answers it by calling
 * setInclude, which keeps the stored flag and the check box in step.
 */
#include "app/report/UIItemSelectorTableViewCell.h"

#include "app/report/UIItemsSelectorViewController.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"

#include <QMouseEvent>

namespace corvana {

namespace {

constexpr qreal kButtonSize = 90;
constexpr qreal kButtonTop = -3;
constexpr qreal kButtonRightInset = 120;
constexpr qreal kCheckRightInset = 114;

} // namespace

UIItemSelectorTableViewCell::UIItemSelectorTableViewCell(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
{
    setGeometry(frame.toRect());
    checkedButton_ = new UIStandardCheckBoxButton(QRectF(), scale, this);
    checkedButton_->setAttribute(Qt::WA_TransparentForMouseEvents);
    removeButton_ = new StandardStateButton(QRectF(), this);
    connect(removeButton_, &QAbstractButton::clicked, this, &UIItemSelectorTableViewCell::removeButtonAction);
    // Both buttons were created with empty frames, and a hidden widget gets its resize event only
    // when shown, so they are placed here explicitly.
    layoutControls();
    const qreal side = kButtonSize * scale;
    removeButton_->setBackgroundImage(UIItemsSelectorViewController::picture(QStringLiteral("delete"), {side, side}),
                                      ControlState::Normal);
}

void UIItemSelectorTableViewCell::layoutControls()
{
    const qreal w = width();
    // The check box ends 114 units from the right edge and the remove button starts at 120, so
    // they overlap by 6. The remove button was created later and lies on top there.
    checkedButton_->setFrame(QRectF(0, kButtonTop * scale_, w - kCheckRightInset * scale_, kButtonSize * scale_));
    removeButton_->setFrame(
        QRectF(w - kButtonRightInset * scale_, kButtonTop * scale_, kButtonSize * scale_, kButtonSize * scale_));
}

void UIItemSelectorTableViewCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

void UIItemSelectorTableViewCell::setString(const QString& string)
{
    string_ = string;
    checkedButton_->setTitle(string);
}

void UIItemSelectorTableViewCell::setInclude(bool include)
{
    include_ = include;
    checkedButton_->setSelected(include);
}

void UIItemSelectorTableViewCell::removeButtonAction()
{
    if (removeHandler_)
        removeHandler_(this);
}

void UIItemSelectorTableViewCell::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // A release outside the row is no tap, so a press can be abandoned by dragging away.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && tapHandler_)
        tapHandler_(this);
}

} // namespace corvana
