#pragma once

#include "app/patients/PatientCell.h"
#include "app/patients/PatientItemsView.h"

#include <QPointer>

namespace corvana {

// The patient table: a header row, then one 160-high row per patient. Main thread.
class UIPatientTableView : public PatientItemsView
{
    Q_OBJECT
public:
    UIPatientTableView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    // Rows shown, the header included.
    int numberOfRows() const { return int(items().size()); }
    PatientCell* selectedRow() const { return selected_; }

protected:
    PatientCell* makeCell() override;
    QWidget* makeHeader() override;

private:
    QSizeF rowSize() const;
    void select(PatientCell* row);

    QPointer<PatientCell> selected_;
};

} // namespace corvana
