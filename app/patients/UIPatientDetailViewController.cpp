/*
 * Wraps the detail view in a frameless dialog and hands calls on to it. The content exists only
 * after setPreferredContentSize(); a callback set before that is dropped, and a patient set before
 * that is remembered here but not passed on later. Editability is decided in showEvent(), which
 * runs after the opener has set the patient, as the detail view needs for its History entry.
 */
#include "app/patients/UIPatientDetailViewController.h"

#include "app/patients/PatientsMainScreen.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/util/Tolvane.h"

namespace corvana {

namespace {

float uiScale()
{
    zkStressTestGlobal::defaultGlobal();
    return zkStressTestGlobal::uiScaleFactor();
}

} // namespace

UIPatientDetailViewController::UIPatientDetailViewController(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , scale_(uiScale())
{
    // Closing destroys the dialog together with its content, so an opener must not use its pointer
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
}

QSizeF UIPatientDetailViewController::openerContentSize()
{
    const float scale = uiScale();
    return QSizeF(2273 * scale, 1703 * scale);
}

void UIPatientDetailViewController::setPreferredContentSize(const QSizeF& size)
{
    if (!detailView_)
        detailView_ = new UIPatientDetailView(QRectF(QPointF(0, 0), size), scale_, this);
    resize(size.toSize());
}

QSizeF UIPatientDetailViewController::preferredContentSize() const
{
    return QSizeF(2240 * scale_, 1704 * scale_);
}

void UIPatientDetailViewController::setPatient(Patient* patient)
{
    patient_ = patient;
    if (detailView_)
        detailView_->setPatient(patient);
}

void UIPatientDetailViewController::setCancelHandler(UIPatientDetailView::CancelHandler handler)
{
    if (detailView_)
        detailView_->setCancelHandler(std::move(handler));
}

void UIPatientDetailViewController::setAddPatienHandler(UIPatientDetailView::PatientHandler handler)
{
    if (detailView_)
        detailView_->setAddPatienHandler(std::move(handler));
}

void UIPatientDetailViewController::setChangedHandler(UIPatientDetailView::PatientHandler handler)
{
    if (detailView_)
        detailView_->setChangedHandler(std::move(handler));
}

void UIPatientDetailViewController::setOpenStressTestHandler(UIPatientDetailView::TestHandler handler)
{
    if (detailView_)
        detailView_->setOpenStressTestHandler(std::move(handler));
}

void UIPatientDetailViewController::showHistory()
{
    if (detailView_)
        detailView_->showHistory();
}

void UIPatientDetailViewController::present()
{
    // The flags are passed again because setParent() with a parent alone would clear the window
    // type and embed the dialog in the root screen. The root may be this dialog itself, which
    // cannot be its own parent.
    if (QWidget* root = Tolvane::currentRootVC(); root && root != this)
        setParent(root, windowFlags());
    open();
}

void UIPatientDetailViewController::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Read at every show, since the main screen may have moved on since the last one.
    const int64_t state = PatientsMainScreen::state();
    if (detailView_)
        detailView_->setEditable(state == PatientsMainScreen::kHome || state == PatientsMainScreen::kPrepared);
}

} // namespace corvana
