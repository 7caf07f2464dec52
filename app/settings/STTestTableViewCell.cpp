#include "app/settings/STTestTableViewCell.h"

#include "ecgtools/controls/UIStandardSelectButton.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>

namespace corvana {

namespace {

constexpr float kSelectorScale = 0.3f;
constexpr QRectF kSelectorFrame(100, 5, 190, 30);
constexpr int kLabelLeft = 16;

NSItemObjects rateItems()
{
    NSItemObjects items;
    for (int rate = 1; rate <= STTestTableViewCell::kMaxRate; ++rate)
        items.append(NSItemObject(QString::asprintf("ST x %.0f", double(rate)), float(rate)));
    return items;
}

} // namespace

STTestTableViewCell::STTestTableViewCell(int lead, QWidget* parent)
    : QWidget(parent)
{
    leadLabel_ = new QLabel(this);
    leadLabel_->setGeometry(kLabelLeft, 0, int(kSelectorFrame.left()) - kLabelLeft, kHeight);
    leadLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    ratioSTSelectButton_ = new UIStandardSelectButton(kSelectorFrame, kSelectorScale, this);
    const NSItemObjects items = rateItems();
    ratioSTSelectButton_->setAvailableItems(items);
    ratioSTSelectButton_->setTitle(items.constFirst().str());
    ratioSTSelectButton_->setInner(items.constFirst().inner());
    ratioSTSelectButton_->setChangedHandler([this](const QString&) { rate_ = ratioSTSelectButton_->inner(); });
    setLead(lead);
}

void STTestTableViewCell::setLead(int lead)
{
    lead_ = lead;
    leadLabel_->setText(Tolvane::leadName(lead));
}

} // namespace corvana
