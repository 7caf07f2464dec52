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
    return new UIPatientTableViewCell(rowSize(), scale_);
}

QWidget* UIPatientTableView::makeHeader()
{
    return new UIPatientHeaderTableViewCell(rowSize(), scale_);
}

} // namespace corvana
