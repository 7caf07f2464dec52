#include "app/settings/STTestTableViewController.h"

#include "app/settings/STTestTableViewCell.h"

#include <QResizeEvent>

namespace corvana {

namespace {

STTestTableViewController* s_shared = nullptr;

} // namespace

STTestTableViewController* STTestTableViewController::shared()
{
    return s_shared;
}

STTestTableViewController::STTestTableViewController(QWidget* parent)
    : QWidget(parent)
{
    s_shared = this;
    setWindowTitle(tr("Rate ST Test Only"));
    setAutoFillBackground(true);
    rateSTsArray_.fill(1.0f);
    // Each lead keeps its own row, and with it the factor picked there.
    for (int lead = 0; lead < int(rateSTsArray_.size()); ++lead)
        cells_.append(new STTestTableViewCell(lead, this));
}

void STTestTableViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (int lead = 0; lead < cells_.size(); ++lead)
        cells_[lead]->setGeometry(0, lead * STTestTableViewCell::kHeight, width(), STTestTableViewCell::kHeight);
}

STTestTableViewController::~STTestTableViewController()
{
    if (s_shared == this)
        s_shared = nullptr;
}

void STTestTableViewController::completed()
{
    for (std::size_t lead = 0; lead < rateSTsArray_.size(); ++lead)
        rateSTsArray_[lead] = cells_[int(lead)]->rate();
    emit finished();
}

} // namespace corvana
