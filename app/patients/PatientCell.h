#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;

namespace corvana {

class Patient;
class StandardStateButton;
class UIPatientCellDelegate;

// What a patient tile and a patient row share: the face, the four buttons (new test, history,
// edit, delete) reported to the list screen, and the removal question. History is offered only
// for a patient with tests. Main thread.
class PatientCell : public QWidget
{
    Q_OBJECT
public:
    PatientCell(float scale, QWidget* parent = nullptr);

    void setPatient(Patient* patient);
    Patient* patient() const { return patient_; }
    void setActionDelegate(UIPatientCellDelegate* delegate) { actionDelegate_ = delegate; }
    UIPatientCellDelegate* actionDelegate() const { return actionDelegate_; }
    void buttonAction(QAbstractButton* sender);

    StandardStateButton* addButton() const { return addButton_; }
    StandardStateButton* historyButton() const { return historyButton_; }
    StandardStateButton* editButton() const { return editButton_; }
    StandardStateButton* deleteButton() const { return deleteButton_; }
    QLabel* faceImageView() const { return faceImageView_; }

    // The picture a patient's face shows: the stored photo, else one by gender.
    static QImage faceFor(const Patient& patient, const QSize& size);
    void setBackgroundColor(const QColor& color);

signals:
    void tapped(PatientCell* cell);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Sub-classes make the buttons and the face view, then fill their own labels here.
    virtual void fillTexts(const Patient& patient) = 0;
    StandardStateButton* makeButton(const QRectF& frame, const QString& picture);
    QLabel* makeFace(const QRectF& frame, qreal ringWidth);

    float scale_;
    StandardStateButton* addButton_ = nullptr;
    StandardStateButton* historyButton_ = nullptr;
    StandardStateButton* editButton_ = nullptr;
    StandardStateButton* deleteButton_ = nullptr;

private:
    Patient* patient_ = nullptr;
    UIPatientCellDelegate* actionDelegate_ = nullptr;
    QLabel* faceImageView_ = nullptr;
    qreal ringWidth_ = 0;
};

} // namespace corvana
