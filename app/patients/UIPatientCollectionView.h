#pragma once

#include "app/patients/PatientItemsView.h"

namespace corvana {

// The patient grid: one 640 × 700 tile per patient. Main thread.
class UIPatientCollectionView : public PatientItemsView
{
    Q_OBJECT
public:
    UIPatientCollectionView(const QRectF& frame, float scale, QWidget* parent = nullptr);

protected:
    PatientCell* makeCell() override;
};

} // namespace corvana
