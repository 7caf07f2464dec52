#include "app/settings/UISettingsCustomWallView.h"

#include "app/settings/AddCustomWallTableViewCell.h"
#include "app/settings/CustomWallTableViewCell.h"
#include "app/settings/SettingsLog.h"
#include "app/settings/SettingsSectionControls.h"
#include "app/settings/SettingsStore.h"
#include "ecgtools/controls/StandardGeometry.h"
#include "ecgtools/controls/UIStandardBlockView.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/util/EcgBatch.h"

#include <QListWidget>

#include <algorithm>

namespace corvana {

namespace {

constexpr const char* kWallsKey = "custom_wall_key";

// The anterior leads, a common first group.
constexpr int64_t kNewLeads[] = {kLeadV1, kLeadV2, kLeadV3};

// Design canvas.
constexpr qreal kBlockHeight = 380;
constexpr qreal kTableLeft = 58;
constexpr qreal kTableTop = 130;
constexpr qreal kTableNarrowing = 90;
constexpr qreal kRowHeight = 99;
constexpr qreal kShortTableHeight = 200;
constexpr qreal kTableHeightBase = 101;
constexpr qreal kTallestTable = 1250;
constexpr qreal kBlockBelowTable = 180;

CustomWalls wallsFrom(const QVariant& stored)
{
    CustomWalls walls;
    if (!stored.isValid())
        return walls;
    if (stored.typeId() != QMetaType::QVariantList) {
        qCWarning(lcSettings) << kWallsKey << "is no list of lead groups; no groups are shown.";
        return walls;
    }
    for (const QVariant& entry : stored.toList()) {
        if (entry.typeId() == QMetaType::QVariantMap)
            walls.append(std::make_shared<NSCustomWallObject>(entry.toMap()));
        else
            qCWarning(lcSettings) << kWallsKey << "holds" << entry << ", which is no lead group; it is left out.";
    }
    return walls;
}

} // namespace

UISettingsCustomWallView::UISettingsCustomWallView(const QRectF& frame, SettingsStore& store, float scale,
                                                   QWidget* parent)
    : QWidget(parent)
    , store_(store)
    , scale_(scale)
    , customWallsArray_(std::make_shared<CustomWalls>())
{
    setGeometry(widgetRect(frame));
    SettingsSectionControls::makeWhite(this);
    const SettingsSectionControls c(scale);
    block_ = c.block(this, SettingsSectionControls::kFirstBlockTop, width(), kBlockHeight, tr("Triplet"));
    myTableView_ = new QListWidget(block_);
    myTableView_->setGeometry(widgetRect(QRectF(kTableLeft * scale, kTableTop * scale,
                                                block_->width() - kTableNarrowing * scale, kShortTableHeight * scale)));
    myTableView_->setFrameShape(QFrame::NoFrame);
    myTableView_->setSelectionMode(QAbstractItemView::NoSelection);
    myTableView_->setFocusPolicy(Qt::NoFocus);
    myTableView_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    SettingsSectionControls::makeWhite(myTableView_);
    reloadFromDictionary();
}

void UISettingsCustomWallView::insertRow(int row, QWidget* cell)
{
    auto* item = new QListWidgetItem;
    item->setSizeHint(QSize(myTableView_->viewport()->width(), qRound(kRowHeight * scale_)));
    myTableView_->insertItem(row, item);
    myTableView_->setItemWidget(item, cell);
}

CustomWallTableViewCell* UISettingsCustomWallView::wallCell(const std::shared_ptr<NSCustomWallObject>& wall)
{
    auto* cell = new CustomWallTableViewCell(scale_);
    cell->setWall(wall);
    cell->setHandler([this](CustomWallTableViewCell* c) { removeWallCell(c); });
    return cell;
}

void UISettingsCustomWallView::addCell()
{
    auto* cell = new AddCustomWallTableViewCell(scale_);
    connect(cell->addButton(), &QAbstractButton::clicked, this, &UISettingsCustomWallView::newObjectButtonAction);
    insertRow(myTableView_->count(), cell);
}

void UISettingsCustomWallView::reloadFromDictionary()
{
    customWallsArray_ = std::make_shared<CustomWalls>(wallsFrom(store_.value(QString::fromLatin1(kWallsKey))));
    myTableView_->clear();
    for (const auto& wall : *customWallsArray_)
        insertRow(myTableView_->count(), wallCell(wall));
    addCell();
    resizeMyTableView();
}

void UISettingsCustomWallView::save()
{
    QVariantList walls;
    for (const auto& wall : *customWallsArray_)
        walls.append(wall->dict());
    store_.setValue(QString::fromLatin1(kWallsKey), walls);
    emit customWallsChanged();
}

void UISettingsCustomWallView::newObjectButtonAction()
{
    auto wall = std::make_shared<NSCustomWallObject>(QStringLiteral("UnNamed"), kNewLeads[0], kNewLeads[1], kNewLeads[2]);
    customWallsArray_->append(wall);
    insertRow(int(customWallsArray_->size()) - 1, wallCell(wall));
    resizeMyTableView();
}

void UISettingsCustomWallView::removeWallCell(CustomWallTableViewCell* cell)
{
    const qsizetype row = customWallsArray_->indexOf(cell->wall());
    if (row < 0)
        return;
    customWallsArray_->removeAt(row);
    delete myTableView_->takeItem(int(row));
    resizeMyTableView();
}

void UISettingsCustomWallView::resizeMyTableView()
{
    const qsizetype count = customWallsArray_->size();
    const qreal tableHeight = count < 2 ? kShortTableHeight : std::min(kRowHeight * count + kTableHeightBase, kTallestTable);
    myTableView_->resize(myTableView_->width(), qRound(tableHeight * scale_));
    block_->resize(block_->width(), qRound((tableHeight + kBlockBelowTable) * scale_));
}

} // namespace corvana
