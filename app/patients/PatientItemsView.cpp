#include "app/patients/PatientItemsView.h"

#include "app/patients/PatientCell.h"

namespace corvana {

PatientItemsView::PatientItemsView(Arrangement arrangement, float scale, QWidget* parent)
    : ItemsScrollView(arrangement, parent)
    , scale_(scale)
{
}

void PatientItemsView::setPatientsArray(PatientsArray patients)
{
    patients_ = patients ? std::move(patients) : std::make_shared<QList<Patient*>>();
    reloadData();
}

PatientCell* PatientItemsView::cellFor(Patient* patient)
{
    PatientCell* cell = makeCell();
    cell->setActionDelegate(actionDelegate_);
    cell->setPatient(patient);
    return cell;
}

void PatientItemsView::reloadData()
{
    QList<QWidget*> items;
    if (QWidget* header = makeHeader())
        items.append(header);
    hasHeader_ = !items.isEmpty();
    for (Patient* patient : *patients_)
        items.append(cellFor(patient));
    setItems(items);
}

void PatientItemsView::reloadPatient(Patient* patient)
{
    const int index = int(patients_->indexOf(patient));
    if (index >= 0 && index + headerRows() < items().size())
        replaceItem(index + headerRows(), cellFor(patient));
}

bool PatientItemsView::removeCell(PatientCell* cell)
{
    const int item = indexOf(cell);
    const int index = item - headerRows();
    if (item < 0 || index < 0 || index >= patients_->size())
        return false;
    patients_->removeAt(index);
    removeItem(item);
    return true;
}

QList<PatientCell*> PatientItemsView::cells() const
{
    QList<PatientCell*> all;
    for (int i = headerRows(); i < items().size(); ++i)
        all.append(static_cast<PatientCell*>(items()[i]));
    return all;
}

} // namespace corvana
