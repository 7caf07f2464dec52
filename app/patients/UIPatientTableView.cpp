/*
 * Builds the rows and header of the patient table, each as wide as the viewport and 160 units high
 * before scaling, and tints the row last tapped.
 */
#include "app/patients/UIPatientTableView.h"

#include "app/patients/UIPatientHeaderTableViewCell.h"
#include "app/patients/UIPatientTableViewCell.h"

namespace corvana {

UIPatientTableView::UIPatientTableView(const QRectF& frame, float scale, QWidget* parent)
    : PatientItemsView(Arrangement::Rows, scale, parent)
{
    setGeometry(frame.toRect());
    setItemSize(QSizeF(0, UIPatientTableViewCell::kHeight * scale));
    reloadData();
}

QSizeF UIPatientTableView::rowSize() const
{
    return QSizeF(viewport()->width(), UIPatientTableViewCell::kHeight * scale_);
}

PatientCell* UIPatientTableView::makeCell()
{
    auto* row = new UIPatientTableViewCell(rowSize(), scale_);
    connect(row, &PatientCell::tapped, this, &UIPatientTableView::select);
    return row;
}

void UIPatientTableView::select(PatientCell* row)
{
    // The QPointer is null once its row is destroyed, so a vanished row is skipped. Whitening
    // comes first so that a second tap on the same row leaves it tinted.
    if (selected_)
        selected_->setBackgroundColor(Qt::white);
    selected_ = row;
    row->setBackgroundColor(QColor::fromRgbF(0.96f, 0.99f, 0.98f));
}

QWidget* UIPatientTableView::makeHeader()
{
    return new UIPatientHeaderTableViewCell(rowSize(), scale_);
}

} // namespace corvana
