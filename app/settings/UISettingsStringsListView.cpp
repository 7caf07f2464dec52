#include "app/settings/UISettingsStringsListView.h"

#include "app/settings/BundlePicture.h"
#include "app/settings/SettingsSectionControls.h"
#include "app/settings/SettingsStore.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardBlockView.h"
#include "ecgtools/controls/UIStandardEditTableView.h"
#include "ecgtools/util/Tolvane.h"

#include <QInputDialog>

#include <algorithm>

namespace corvana {

namespace {

constexpr const char* kBundle = "UISettingsStringsListView";

// Design canvas.
constexpr qreal kTableLeft = 40;
constexpr qreal kTableTop = 115;
constexpr qreal kTableNarrowing = 80;
constexpr qreal kTableShortening = 300;
constexpr qreal kRowHeight = 70;
constexpr qreal kShortTableHeight = 200;
constexpr qreal kTableHeightBase = 2;
constexpr qreal kTallestTable = 1250;
constexpr qreal kBlockBelowTable = 255;
// Close under the table, so the buttons stay inside the block's frame.
constexpr qreal kButtonGap = 10;
constexpr qreal kButtonLeft = 60;
constexpr qreal kButtonSide = 80;
constexpr qreal kButtonSpacing = 10;

} // namespace

UISettingsStringsListView::UISettingsStringsListView(const QRectF& frame, SettingsStore& store, float scale,
                                                     const QString& key, const QString& name, QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , currentKey_(key)
    , scale_(scale)
{
    setGeometry(widgetRect(frame));
    SettingsSectionControls::makeWhite(this);
    const SettingsSectionControls c(scale);
    stBlock_ = new UIStandardBlockView(QRectF(0, SettingsSectionControls::kFirstBlockTop * scale, width(), height()),
                                       scale, this);
    stBlock_->setBlockName(name);
    marksTableView_ = new UIStandardEditTableView(
        QRectF(kTableLeft * scale, kTableTop * scale, width() - kTableNarrowing * scale,
               height() - kTableShortening * scale),
        stBlock_);
    marksTableView_->setScale(scale);
    addButton_ = iconButton(0, "add");
    upButton_ = iconButton(1, "up");
    downButton_ = iconButton(2, "down");
    removeButton_ = iconButton(3, "delete");
    connect(addButton_, &QAbstractButton::clicked, this, &UISettingsStringsListView::addItemButtonAction);
    connect(upButton_, &QAbstractButton::clicked, marksTableView_, &UIStandardEditTableView::moveUp);
    connect(downButton_, &QAbstractButton::clicked, marksTableView_, &UIStandardEditTableView::moveDown);
    connect(removeButton_, &QAbstractButton::clicked, this, &UISettingsStringsListView::removeButtonAction);
    initItems();
}

StandardStateButton* UISettingsStringsListView::iconButton(int index, const char* picture)
{
    const SettingsSectionControls c(scale_);
    const qreal left = kButtonLeft + index * (kButtonSide + kButtonSpacing);
    auto* button = new StandardStateButton(c.frame(left, 0, kButtonSide, kButtonSide), stBlock_);
    button->setBackgroundImage(bundlePicture(kBundle, picture, button->size()), ControlState::Normal);
    return button;
}

void UISettingsStringsListView::initItems()
{
    marksTableView_->setItemsArray(std::make_shared<QStringList>(customStringsArray().value_or(QStringList())));
    resizeMyTableView();
}

std::optional<QStringList> UISettingsStringsListView::customStringsArray() const
{
    if (!store_.contains(currentKey_))
        return std::nullopt;
    return store_.value(currentKey_).toStringList();
}

void UISettingsStringsListView::save()
{
    const QStringList& items = *marksTableView_->itemsArray();
    // As the file holds it: an array of strings.
    store_.setValue(currentKey_, QVariantList(items.cbegin(), items.cend()));
}

void UISettingsStringsListView::addItem(const QString& text)
{
    marksTableView_->addItem(text);
    resizeMyTableView();
    save();
}

void UISettingsStringsListView::removeItem(const QString& text)
{
    marksTableView_->itemsArray()->removeAll(text);
    marksTableView_->reloadData();
    resizeMyTableView();
    save();
}

void UISettingsStringsListView::resizeMyTableView()
{
    const qsizetype count = marksTableView_->itemsArray()->size();
    const qreal tableHeight = count < 2 ? kShortTableHeight
                                        : std::min(kRowHeight * count + kTableHeightBase, kTallestTable);
    marksTableView_->resize(marksTableView_->width(), qRound(tableHeight * scale_));
    stBlock_->resize(stBlock_->width(), qRound((tableHeight + kBlockBelowTable) * scale_));
    const int buttonTop = marksTableView_->geometry().bottom() + 1 + qRound(kButtonGap * scale_);
    for (StandardStateButton* button : {addButton_, upButton_, downButton_, removeButton_})
        button->move(button->x(), buttonTop);
}

void UISettingsStringsListView::addItemButtonAction()
{
    auto* dialog = new QInputDialog(Tolvane::currentRootVC());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("New Mark"));
    dialog->setLabelText(QString());
    dialog->setOkButtonText(tr("Create"));
    dialog->setCancelButtonText(tr("Cancel"));
    connect(dialog, &QInputDialog::textValueSelected, this, [this](const QString& text) {
        marksTableView_->addItem(text);
        resizeMyTableView();
    });
    dialog->open();
}

void UISettingsStringsListView::removeButtonAction()
{
    marksTableView_->removeItem();
    resizeMyTableView();
}

} // namespace corvana
