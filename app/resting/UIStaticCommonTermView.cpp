/*
 * Lays two lists of the same terms over one rectangle and shows one at a time. The mode buttons
 * only switch visibility, while the check box filters both lists, so the hidden one is already up
 * to date when it appears. A tap in either list runs through termTapped to the single handler.
 */
#include "app/resting/UIStaticCommonTermView.h"

#include "app/resting/RestingRows.h"
#include "app/resting/UIStaticCommonTermAzTableView.h"
#include "app/resting/UIStaticCommonTermLevelTableView.h"
#include "app/settings/BundlePicture.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/UIStandardCheckBoxButton.h"

#include <QLabel>

namespace corvana {
namespace {

constexpr const char* kBundle = "UIStaticCommonTermView";

} // namespace

UIStaticCommonTermView::UIStaticCommonTermView(const QRectF& frame, float scale, const QStringList& custom,
                                               const QList<CodeGroup>& groups, QWidget* parent)
    : StandardFramedView(parent), nameLabel_(new QLabel(tr("Term"), this))
{
    setGeometry(frame.toRect());
    setFillColor(Qt::white);
    setCornerRadius(12 * scale);
    const double w = frame.width();
    const QRectF title(30 * scale, 44 * scale, w - 60 * scale, 42 * scale);
    nameLabel_->setGeometry(widgetRect(title));
    nameLabel_->setFont(StandardFonts::semiBold(34 * scale));
    nameLabel_->setStyleSheet(QStringLiteral("color: #294559; background: transparent;"));

    standardButton_ = modeButton(QRectF(326 * scale, 44 * scale, 60 * scale, 60 * scale), "level", scale);
    azButton_ = modeButton(QRectF(386 * scale, 44 * scale, 60 * scale, 60 * scale), "az", scale);
    // The starting state is set by hand, because buttonAction runs only on a click: this button
    // selected, the group list visible and the A–Z list hidden further down.
    standardButton_->setSelected(true);
    customOnlyButton_ = new UIStandardCheckBoxButton(QRectF(431 * scale, 29 * scale, 340 * scale, 90 * scale), scale, this);
    customOnlyButton_->setTitle(tr("Custom only"));
    customOnlyButton_->setContentAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    customOnlyButton_->setTitleInsets(QMarginsF(90 * scale, 0, 0, 0));
    // The passed state is ignored because customOnlyAction reads the check box itself, which lets
    // it be called directly as well.
    customOnlyButton_->setChangedHandler([this](bool) { customOnlyAction(); });

    // At scale 1 the title ends at 86, so the lists start at 116 and take the remaining height of
    // the card.
    const QRectF lists(30 * scale, title.bottom() + 30 * scale, w - 60 * scale, frame.height() - title.bottom() - 30 * scale);
    levelTableView_ = new UIStaticCommonTermLevelTableView(lists, scale, custom, groups, this);
    azTableView_ = new UIStaticCommonTermAzTableView(lists, scale, custom, groups, this);
    azTableView_->hide();
    showWholeRows(levelTableView_, lists, qRound(UIStaticCommonTermLevelTableView::kRowHeight * scale));
    showWholeRows(azTableView_, lists, qRound(UIStaticCommonTermAzTableView::kRowHeight * scale));
    // The lambdas go through termTapped, which looks up handler_ at the time of the tap. The owner
    // can therefore set or replace the handler after construction.
    levelTableView_->setHandler([this](const QString& term) { termTapped(term); });
    azTableView_->setHandler([this](const QString& term) { termTapped(term); });
}

// Makes one mode button with two pictures, the selected one found by suffix: "az" gives "az" and
// "az_selected". The button passes itself to buttonAction, so one method serves both modes.
StandardStateButton* UIStaticCommonTermView::modeButton(const QRectF& frame, const char* picture, float scale)
{
    auto* button = new StandardStateButton(frame, this);
    const QSize size(qRound(60 * scale), qRound(60 * scale));
    button->setImage(bundlePicture(kBundle, picture, size), ControlState::Normal);
    button->setImage(bundlePicture(kBundle, (QByteArray(picture) + "_selected").constData(), size), ControlState::Selected);
    connect(button, &StandardStateButton::clicked, this, [this, button] { buttonAction(button); });
    return button;
}

void UIStaticCommonTermView::buttonAction(StandardStateButton* sender)
{
    // Any sender other than the group button means A–Z. All four states are written on every call,
    // so one button and its list are active together, and tapping the mode already chosen changes
    // nothing.
    const bool byGroup = sender == standardButton_;
    standardButton_->setSelected(byGroup);
    azButton_->setSelected(!byGroup);
    levelTableView_->setVisible(byGroup);
    azTableView_->setVisible(!byGroup);
}

void UIStaticCommonTermView::customOnlyAction()
{
    const bool customOnly = customOnlyButton_->isSelected();
    levelTableView_->setShowCustomOnly(customOnly);
    azTableView_->setShowCustomOnly(customOnly);
}

void UIStaticCommonTermView::termTapped(const QString& term)
{
    // Without a handler the tap is dropped.
    if (handler_)
        handler_(term);
}

} // namespace corvana
