#pragma once

#include "app/patients/ItemsScrollView.h"

#include <QList>

#include <memory>

namespace corvana {

class Patient;
class PatientCell;
class UIPatientCellDelegate;

// The patients the list screen shows: one array that the grid and the table share, so both
// show the same patients in the same order and a removal through one is seen by the other.
using PatientsArray = std::shared_ptr<QList<Patient*>>;

// What the patient grid and the patient table share: the shared array, one cell per patient
// (after an optional header), and reloading one patient or all. Main thread.
class PatientItemsView : public ItemsScrollView
{
    Q_OBJECT
public:
    PatientItemsView(Arrangement arrangement, float scale, QWidget* parent = nullptr);

    void setPatientsArray(PatientsArray patients);
    PatientsArray patientsArray() const { return patients_; }
    void setActionDelegate(UIPatientCellDelegate* delegate) { actionDelegate_ = delegate; }
    UIPatientCellDelegate* actionDelegate() const { return actionDelegate_; }

    void reloadData();
    // Rebuilds only the patient's cell.
    void reloadPatient(Patient* patient);
    // Drops the cell and its patient from the shared array; false for a cell not shown here.
    bool removeCell(PatientCell* cell);
    QList<PatientCell*> cells() const;

protected:
    virtual PatientCell* makeCell() = 0;
    // The table's header row; the grid has none.
    virtual QWidget* makeHeader() { return nullptr; }
    int headerRows() const { return hasHeader_ ? 1 : 0; }

    float scale_;

private:
    PatientCell* cellFor(Patient* patient);

    PatientsArray patients_ = std::make_shared<QList<Patient*>>();
    UIPatientCellDelegate* actionDelegate_ = nullptr;
    bool hasHeader_ = false;
};

} // namespace corvana
