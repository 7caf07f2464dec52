#include "app/patients/PatientCell.h"

#include "app/patients/PatientAlerts.h"
#include "app/patients/PatientPictures.h"
#include "app/patients/UIPatientCellDelegate.h"
#include "app/records/Patient.h"
#include "app/settings/zkStressTestGlobal.h"
#include "ecgtools/controls/StandardStateButton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

namespace corvana {

PatientCell::PatientCell(float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
{
}

StandardStateButton* PatientCell::makeButton(const QRectF& frame, const QString& picture)
{
    auto* button = new StandardStateButton(frame, this);
    button->setBackgroundImage(PatientPictures::picture(picture, frame.size()), ControlState::Normal);
    button->setBackgroundImage(PatientPictures::picture(picture + QStringLiteral("_disabled"), frame.size()),
                               ControlState::Disabled);
    connect(button, &QAbstractButton::clicked, this, [this, button] { buttonAction(button); });
    return button;
}

QLabel* PatientCell::makeFace(const QRectF& frame, qreal ringWidth)
{
    faceImageView_ = new QLabel(this);
    faceImageView_->setGeometry(frame.toRect());
    ringWidth_ = ringWidth;
    return faceImageView_;
}

QImage PatientCell::faceFor(const Patient& patient, const QSize& size)
{
    const QImage photo = QImage::fromData(patient.faceimage());
    if (!photo.isNull())
        return photo;
    const int64_t gender = patient.gender();
    const QString name = gender == 2   ? QStringLiteral("female_face")
                         : gender == 1 ? QStringLiteral("male_face")
                                       : QStringLiteral("unknow_face");
    return PatientPictures::picture(name, size);
}

void PatientCell::setPatient(Patient* patient)
{
    patient_ = patient;
    if (!patient)
        return;
    const QColor ring = patient->genderColor(zkStressTestGlobal::defaultGlobal().genderColors());
    const QImage face = faceFor(*patient, faceImageView_->size());
    faceImageView_->setPixmap(QPixmap::fromImage(
        PatientPictures::circleFace(face, faceImageView_->width(), Qt::white, ring, ringWidth_ * scale_)));
    fillTexts(*patient);
    historyButton_->setEnabled(!patient->myStressTests().isEmpty());
}

void PatientCell::setBackgroundColor(const QColor& color)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

void PatientCell::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()))
        emit tapped(this);
}

void PatientCell::buttonAction(QAbstractButton* sender)
{
    if (!actionDelegate_)
        return;
    if (sender == addButton_) {
        actionDelegate_->addButton(this);
    } else if (sender == historyButton_) {
        actionDelegate_->historyButton(this);
    } else if (sender == editButton_) {
        actionDelegate_->editButton(this);
    } else if (sender == deleteButton_) {
        PatientAlerts::ask(QStringLiteral("Remove patient?"), QStringLiteral("Do you want to remove  patient?"),
                           tr("Remove"), [cell = QPointer(this)] {
                               if (cell && cell->actionDelegate_)
                                   cell->actionDelegate_->deleteButton(cell);
                           });
    }
}

} // namespace corvana
