#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace corvana {

class Patient;
class StandardStateButton;
class UIStandardBirthdayView;
class UIStandardInputTextField;
class UIStandardInputTextView;
class UIStandardRadioSelectButton;
class UIStandardSelectButton;

// The "Information" page of the patient pop-over: every field of one patient in two columns.
// Save checks both names, the gender and the birthday, then writes the fields into the patient
// (created first when the form has none) and saves the store. Nothing reaches the patient
// before Save, so closing the pop-over leaves the stored patient as it was. Main thread.
class UIPatientInformationView : public QWidget
{
    Q_OBJECT
public:
    // Gets true when the save created the patient.
    using Handler = std::function<void(bool created)>;

    UIPatientInformationView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    // Fills the form from the patient; without one the form registers a new patient ("Next").
    void setPatient(Patient* patient);
    Patient* patient() const { return patient_; }
    void setEditable(bool editable);
    bool editable() const { return editable_; }
    void setHandler(Handler handler) { handler_ = std::move(handler); }

    // A face photo (PNG) to store with the next Save.
    void setPendingFaceImage(const QByteArray& png) { pendingFaceImage_ = png; }
    QByteArray pendingFaceImage() const { return pendingFaceImage_; }

    void saveButtonAction();
    void genderButtonAction(UIStandardRadioSelectButton* sender);
    void paceButtonAction(UIStandardRadioSelectButton* sender);
    void historyButtonAction();

    // The first check that fails, as its warning text; none when the form can be saved.
    std::optional<QString> failedCheck() const;
    // 1 male, 2 female, 3 unknown; 0 while none is chosen.
    int64_t genderCode() const;
    // 1 yes, 2 no, 3 unknown (also when never touched).
    int64_t pacemakerCode() const;

    UIStandardInputTextField* idTextField() const { return idTextField_; }
    UIStandardInputTextField* addressTextField() const { return addressTextField_; }
    UIStandardInputTextField* firstNameTextField() const { return firstNameTextField_; }
    UIStandardInputTextField* telTextField() const { return telTextField_; }
    UIStandardInputTextField* lastNameTextField() const { return lastNameTextField_; }
    UIStandardInputTextField* emailTextField() const { return emailTextField_; }
    UIStandardInputTextField* departmentInput() const { return departmentInput_; }
    UIStandardInputTextField* refDoctorInput() const { return refDoctorInput_; }
    UIStandardInputTextField* techDoctorInput() const { return techDoctorInput_; }
    UIStandardInputTextView* medicalHistoryTextView() const { return medicalHistoryTextView_; }
    UIStandardBirthdayView* birthDateView() const { return birthDateView_; }
    UIStandardRadioSelectButton* maleButton() const { return genderButtons_[0]; }
    UIStandardRadioSelectButton* femaleButton() const { return genderButtons_[1]; }
    UIStandardRadioSelectButton* genderUnknowButton() const { return genderButtons_[2]; }
    UIStandardRadioSelectButton* paceYESButton() const { return paceButtons_[0]; }
    UIStandardRadioSelectButton* paceNOButton() const { return paceButtons_[1]; }
    UIStandardRadioSelectButton* paceUnknownButton() const { return paceButtons_[2]; }
    UIStandardSelectButton* heightButton() const { return heightButton_; }
    UIStandardSelectButton* weightButton() const { return weightButton_; }
    StandardStateButton* historyButton() const { return historyButton_; }
    StandardStateButton* saveButton() const { return saveButton_; }

    // Names as people have them: letters of any script with their combining marks, blanks,
    // hyphens, apostrophes and periods ("Lopez-Garcia", "O'Brien", "Müller", "Jr."), at
    // least one letter, at most this many characters.
    static constexpr int kNameLimit = 20;
    static QString namePattern();
    // Why a name does not match the pattern: its length when only that is wrong, else the rule.
    static QString nameRefusal(const QString& name);

private:
    struct Check
    {
        QString message;
        QWidget* control;
    };

    void buildFields();
    void buildChoices();
    void buildSaveButton();
    UIStandardInputTextField* addField(qreal x, qreal y, qreal width, const QString& title, const QString& pattern,
                                       bool placeholder);
    // Why the field shows red, from its text, on a line under it while it does.
    void addPatternHint(UIStandardInputTextField* field, std::function<QString(const QString& text)> why);
    // A name field's warning: what is wrong with the name typed.
    static QString nameWarning(const QString& field, const QString& name);
    QList<UIStandardRadioSelectButton*> addRadioGroup(qreal y, const QStringList& titles,
                                                      void (UIPatientInformationView::*action)(UIStandardRadioSelectButton*));
    std::optional<Check> firstFailure() const;
    void writeInto(Patient& patient) const;
    void showWarning(const Check& check);

    float scale_;
    Patient* patient_ = nullptr;
    bool editable_ = true;
    Handler handler_;
    QByteArray pendingFaceImage_;

    QLabel* nameLabel_ = nullptr;
    UIStandardInputTextField* idTextField_ = nullptr;
    UIStandardInputTextField* addressTextField_ = nullptr;
    UIStandardInputTextField* firstNameTextField_ = nullptr;
    UIStandardInputTextField* telTextField_ = nullptr;
    UIStandardInputTextField* lastNameTextField_ = nullptr;
    UIStandardInputTextField* emailTextField_ = nullptr;
    UIStandardInputTextField* departmentInput_ = nullptr;
    UIStandardInputTextField* refDoctorInput_ = nullptr;
    UIStandardInputTextField* techDoctorInput_ = nullptr;
    UIStandardInputTextView* medicalHistoryTextView_ = nullptr;
    StandardStateButton* historyButton_ = nullptr;
    UIStandardBirthdayView* birthDateView_ = nullptr;
    QList<UIStandardRadioSelectButton*> genderButtons_;
    QList<UIStandardRadioSelectButton*> paceButtons_;
    UIStandardSelectButton* heightButton_ = nullptr;
    UIStandardSelectButton* weightButton_ = nullptr;
    StandardStateButton* saveButton_ = nullptr;
};

} // namespace corvana
