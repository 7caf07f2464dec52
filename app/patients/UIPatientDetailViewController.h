#pragma once

#include <QDialog>
#include <QSizeF>

#include "app/patients/UIPatientDetailView.h"

namespace corvana {

// The patient pop-over as its openers use it: size it first (that builds the content), then
// give it the patient and the callbacks, then present it. Each time it comes on screen the
// form is made editable only at home or while a test is prepared. It never closes itself; the
// opener closes it from the callbacks. Main thread.
class UIPatientDetailViewController : public QDialog
{
    Q_OBJECT
public:
    explicit UIPatientDetailViewController(QWidget* parent = nullptr);

    // In points; the first call builds the content at that size, later ones only resize.
    void setPreferredContentSize(const QSizeF& size);
    // What the pop-over asks for, whatever was set.
    QSizeF preferredContentSize() const;
    static QSizeF openerContentSize();

    void setPatient(Patient* patient);
    Patient* patient() const { return patient_; }
    void setCancelHandler(UIPatientDetailView::CancelHandler handler);
    void setAddPatienHandler(UIPatientDetailView::PatientHandler handler);
    void setChangedHandler(UIPatientDetailView::PatientHandler handler);
    void setOpenStressTestHandler(UIPatientDetailView::TestHandler handler);
    void showHistory();

    // Shows it window-modal over the current root screen.
    void present();
    UIPatientDetailView* detailView() const { return detailView_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    float scale_;
    Patient* patient_ = nullptr;
    UIPatientDetailView* detailView_ = nullptr;
};

} // namespace corvana
