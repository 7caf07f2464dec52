/*
 * Lays out the patient form at fixed positions multiplied by the scale, fills it from a Patient
 * and writes it back on Save. The constructor sets the page's geometry and then builds the text
 * fields, the choices and the Save button. setPatient copies the stored values into the controls,
 * which alone hold the edits from then on. saveButtonAction asks firstFailure, creates a patient
 * if the form has none, and calls writeInto, which relies on that check having passed. The codes
 * for gender and pacemaker are button positions plus one, so the order of the radio titles
 * matters.
 */
#include "app/patients/UIPatientInformationView.h"

#include "app/patients/PatientAlerts.h"
#include "app/patients/PatientPictures.h"
#include "app/patients/PatientsMainScreen.h"
#include "app/records/Patient.h"
#include "app/records/StressTest.h"
#include "app/settings/SettingsSectionControls.h"
#include "app/settings/UISettingsUnitView.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardPalette.h"
#include "ecgtools/controls/StandardStateButton.h"
#include "ecgtools/controls/UIStandardBirthdayView.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardInputTextView.h"
#include "ecgtools/controls/UIStandardLabel.h"
#include "ecgtools/controls/UIStandardRadioSelectButton.h"
#include "ecgtools/controls/UIStandardSelectButton.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace corvana {

namespace {

// Positions and sizes are in layout units and get multiplied by the scale when used. A wide field
// in the left column runs from 112 to 112 + 696 = 808, and the right column starts at 882; two
// narrow fields share the width of a wide one.
constexpr qreal kLeft = 112;
constexpr qreal kRight = 882;
constexpr qreal kWide = 696;
constexpr qreal kNarrow = 335;
constexpr qreal kLabelHeight = 60;
constexpr qreal kFieldHeight = 80;
constexpr qreal kFieldBelowLabel = 68; // label height plus 8
constexpr qreal kRadioWidth = 220;
constexpr qreal kRadioHeight = 90;
constexpr qreal kSaveWidth = 232;
constexpr qreal kSaveBottom = 140;
constexpr qreal kMoreSize = 80;
// The line under a field fits the 40 between the field and the next label.
constexpr qreal kHintHeight = 38;
constexpr qreal kHintTextSize = 30;

// This pattern and the two below steer a field's invalid state and its hint, not whether Save goes
// ahead: firstFailure does not look at the fields that use them.
const char* const kIdPattern = "^[a-zA-Z0-9]{1,24}$";
const char* const kAddressPattern = "^[a-zA-Z0-9 ]{1,24}$";
const char* const kEmailPattern = "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}";

// Pacemaker "unknown" is kept as no value, so the stored yes/no never claims more than known.
constexpr int64_t kPaceYes = 1;
constexpr int64_t kPaceNo = 2;
// The codes are button positions plus one; setPatient indexes paceButtons_ with code - 1, so
// unknown, 3, marks button 2.
constexpr int64_t kPaceUnknown = 3;

QString pattern(const char* text)
{
    return QString::fromUtf8(text);
}

// The characters a name may hold; `count` says how many.
QString nameWith(const QString& count)
{
    // The lookahead demands a letter somewhere, so a name of blanks, hyphens or periods alone does
    // not match. The count is a quantifier put right behind the character class, such as "+" or
    // "{1,20}".
    return QStringLiteral("^(?=.*\\p{L})[\\p{L}\\p{M}\\s'\u2019.\\-]%1$").arg(count);
}

// The characters of a name that only its length keeps from matching; none otherwise.
std::optional<qsizetype> tooLong(const QString& name, int limit)
{
    // Counts code points, not UTF-16 units, so a letter outside the basic plane counts once, as it
    // does in the regular expression. A combining mark typed as its own code point counts as a
    // further character.
    const qsizetype characters = name.toUcs4().size();
    // Both conditions matter: 25 letters give 25, but 25 characters with a digit among them give
    // none, so the user is told the rule on characters and not merely the length.
    if (characters <= limit || !QRegularExpression(nameWith(QStringLiteral("+"))).match(name).hasMatch())
        return std::nullopt;
    return characters;
}

// A hint that says the same whatever is typed.
std::function<QString(const QString&)> always(const QString& why)
{
    return [why](const QString&) { return why; };
}

// The list with an entry that stands for the stored value: the entry showing the same text,
// else one put in its place by value. Shown values are whole numbers, so without it the
// marked "65 kg" of a patient of 64.5 kg would store 65 when picked.
NSItemObjects itemsHolding(NSItemObjects items, const QString& shown, float stored)
{
    // The list came in by value, so changing or adding an entry here leaves the caller's list as
    // it was.
    const auto same = std::find_if(items.begin(), items.end(), [&shown](const NSItemObject& item) {
        return item.str() == shown;
    });
    if (same != items.end()) {
        same->setInner(stored);
        return items;
    }
    // Inserting before the first larger value keeps an ascending list ascending; when no entry is
    // larger, this is end() and the stored value goes last.
    const auto above = std::find_if(items.begin(), items.end(), [stored](const NSItemObject& item) {
        return item.inner() > stored;
    });
    items.insert(above, NSItemObject(shown, stored));
    return items;
}

void showStored(UIStandardSelectButton* button, const NSItemObjects& items, const QString& shown, float stored)
{
    // The title and the inner value are set apart from each other, so the button can show a
    // rounded text while it holds the exact number. writeInto reads that number, so an untouched
    // height or weight is written back unchanged.
    button->setAvailableItems(itemsHolding(items, shown, stored));
    button->setTitle(shown);
    button->setInner(stored);
}

} // namespace

UIPatientInformationView::UIPatientInformationView(const QRectF& frame, float scale, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
{
    // Comes before the build steps, because buildSaveButton measures the button's place from the
    // page's height().
    setGeometry(frame.toRect());
    // Lets the page itself take the keyboard focus by click or Tab, so a click on its bare
    // background moves the focus out of a field.
    setFocusPolicy(Qt::StrongFocus);
    SettingsSectionControls::makeWhite(this);
    nameLabel_ = new QLabel(tr("Information"), this);
    nameLabel_->setGeometry(QRectF(kLeft * scale, 66 * scale, 800 * scale, 60 * scale).toRect());
    nameLabel_->setFont(StandardFonts::semiBold(54 * scale));
    nameLabel_->setStyleSheet(QStringLiteral("color: #294559; background: transparent;"));
    buildFields();
    buildChoices();
    buildSaveButton();
}

// Puts the label at y and the field 68 units below it, so one entry is 68 + 80 = 148 units high.
// Rows 188 apart, such as 190, 378 and 566, therefore leave the 40 units in which addPatternHint
// places its line.
UIStandardInputTextField* UIPatientInformationView::addField(qreal x, qreal y, qreal width, const QString& title,
                                                             const QString& regex, bool placeholder)
{
    const SettingsSectionControls c(scale_);
    c.label(this, QRectF(x, y, width, kLabelHeight), title);
    UIStandardInputTextField* field = c.field(this, QRectF(x, y + kFieldBelowLabel, width, kFieldHeight), regex, {}, {});
    if (placeholder)
        field->setPlaceholderText(title);
    return field;
}

void UIPatientInformationView::buildFields()
{
    idTextField_ = addField(kLeft, 190, kWide, tr("ID"), pattern(kIdPattern), true);
    addressTextField_ = addField(kRight, 190, kWide, tr("Address"), pattern(kAddressPattern), true);
    firstNameTextField_ = addField(kLeft, 378, kWide, tr("First Name *"), namePattern(), true);
    telTextField_ = addField(kRight, 378, kWide, tr("Tel"), pattern(kAddressPattern), true);
    lastNameTextField_ = addField(kLeft, 566, kWide, tr("Last Name *"), namePattern(), true);
    emailTextField_ = addField(kRight, 566, kWide, tr("Email"), pattern(kEmailPattern), true);
    // Hints are added once the fields stand, since addPatternHint takes its position from the
    // field's geometry. The name fields pass nameRefusal, whose answer depends on the text; the
    // others pass a fixed sentence.
    addPatternHint(idTextField_, always(tr("Letters and digits only (1-24); saved as typed.")));
    addPatternHint(firstNameTextField_, nameRefusal);
    addPatternHint(lastNameTextField_, nameRefusal);
    // Address and Tel use the same pattern, hence one text for both.
    const QString blanksToo = tr("Letters, digits, blanks (1-24); saved as typed.");
    addPatternHint(addressTextField_, always(blanksToo));
    addPatternHint(telTextField_, always(blanksToo));
    addPatternHint(emailTextField_, always(tr("Not an e-mail address; saved as typed.")));
    departmentInput_ = addField(kRight, 1140, kWide, tr("Department"), {}, false);
    departmentInput_->setStyle(0);
    refDoctorInput_ = addField(kRight, 1352, kNarrow, tr("Ref.MD"), {}, false);
    techDoctorInput_ = addField(1247, 1352, kNarrow, tr("Technician"), {}, false);
    // What a test's archive carries: a longer text made the test's own archive unimportable.
    for (UIStandardInputTextField* field : {idTextField_, firstNameTextField_, lastNameTextField_})
        field->setMaxLength(Patient::kMaxNameLength);
    for (UIStandardInputTextField* field :
         {addressTextField_, telTextField_, emailTextField_, departmentInput_, refDoctorInput_, techDoctorInput_})
        field->setMaxLength(Patient::kMaxTextLength);

    const SettingsSectionControls c(scale_);
    c.label(this, QRectF(kRight, 754, kWide, kLabelHeight), tr("Medical History"));
    medicalHistoryTextView_ = new UIStandardInputTextView(c.frame(kRight, 822, kWide, 268), scale_, this);
    medicalHistoryTextView_->setStyle(0);
    medicalHistoryTextView_->setMaxLength(StressTest::kMaxFreeTextLength);
    const QSizeF more(kMoreSize * scale_, kMoreSize * scale_);
    // The button is a child of the text view, so its rectangle is in the view's own coordinates.
    // For a view of 696 by 268 at scale 1 it starts at 616, 188, which fills the bottom right
    // corner.
    historyButton_ = new StandardStateButton(
        QRectF(QPointF(medicalHistoryTextView_->width() - more.width(), medicalHistoryTextView_->height() - more.height()),
               more),
        medicalHistoryTextView_);
    historyButton_->setBackgroundImage(PatientPictures::picture(QStringLiteral("more"), more), ControlState::Normal);
    connect(historyButton_, &QAbstractButton::clicked, this, &UIPatientInformationView::historyButtonAction);
}

void UIPatientInformationView::addPatternHint(UIStandardInputTextField* field,
                                              std::function<QString(const QString& text)> why)
{
    // Starts with the reason for the text the field holds now, as no change signal has arrived
    // yet.
    auto* hint = new QLabel(why(field->text()), this);
    const QRect under = field->geometry();
    // QRect::bottom() is the last row inside the rectangle, so one is added to start below it: a
    // field at 100 with height 80 has bottom 179, and the hint begins at 180.
    hint->setGeometry(under.x(), under.bottom() + 1, under.width(), qRound(kHintHeight * scale_));
    hint->setFont(StandardFonts::regular(kHintTextSize * scale_));
    palette::setTextColor(hint, palette::hex(palette::kInvalidBorder));
    hint->setVisible(field->showsInvalid());
    // The text is renewed while the hint is hidden too, so it fits the typed name whenever the
    // field turns invalid. With the hint as the connection's context, the lambda cannot run after
    // the hint is destroyed.
    connect(field, &QLineEdit::textChanged, hint, [hint, why](const QString& text) { hint->setText(why(text)); });
    connect(field, &UIStandardInputTextField::invalidShownChanged, hint, &QWidget::setVisible);
}

QString UIPatientInformationView::namePattern()
{
    // Builds the quantifier "{1,20}" from kNameLimit, the same limit tooLong is given, so the
    // pattern and the messages agree on the number.
    return nameWith(QStringLiteral("{1,%1}").arg(kNameLimit));
}

QString UIPatientInformationView::nameRefusal(const QString& name)
{
    // A name of 23 letters gets the message with 23 and 20; "Anna7" and an empty name are not over
    // the limit and get the rule on characters.
    if (const auto characters = tooLong(name, kNameLimit))
        return tr("Too long: %1 characters, at most %2.").arg(*characters).arg(kNameLimit);
    return tr("Letters, blanks, - ' . only (1-%1).").arg(kNameLimit);
}

QString UIPatientInformationView::nameWarning(const QString& field, const QString& name)
{
    // Follows the same split as nameRefusal, but names the field, because this text appears in an
    // alert away from it. An empty name ends at the general message below.
    if (const auto characters = tooLong(name, kNameLimit))
        return tr("%1 is too long: %2 characters, at most %3.").arg(field).arg(*characters).arg(kNameLimit);
    return tr("%1 is unavailable.").arg(field);
}

QList<UIStandardRadioSelectButton*> UIPatientInformationView::addRadioGroup(
    qreal y, const QStringList& titles, void (UIPatientInformationView::*action)(UIStandardRadioSelectButton*))
{
    const SettingsSectionControls c(scale_);
    QList<UIStandardRadioSelectButton*> group;
    for (int i = 0; i < titles.size(); ++i) {
        // Buttons stand 220 + 30 = 250 units apart, so three titles start at 83, 333 and 583.
        auto* button = c.radio(this, QRectF(83 + i * (kRadioWidth + 30), y, kRadioWidth, kRadioHeight), titles[i]);
        // The member pointer lets one builder serve both groups; the clicked button is passed on
        // so that the action can select it and deselect its neighbours.
        connect(button, &QAbstractButton::clicked, this, [this, button, action] { (this->*action)(button); });
        group.append(button);
    }
    return group;
}

void UIPatientInformationView::buildChoices()
{
    const SettingsSectionControls c(scale_);
    c.label(this, QRectF(kLeft, 754, kWide, kLabelHeight), tr("Gender *"));
    // The order of the titles sets the codes: genderCode returns position plus one, and the
    // accessors maleButton, femaleButton and genderUnknowButton use positions 0, 1 and 2. A
    // reordering would change what is stored.
    genderButtons_ = addRadioGroup(822, {tr("Male"), tr("Female"), tr("Unknow")},
                                   &UIPatientInformationView::genderButtonAction);
    c.label(this, QRectF(kLeft, 952, kWide, kLabelHeight), tr("Birthday *"));
    birthDateView_ = new UIStandardBirthdayView(c.frame(kLeft, 1020, kWide, kFieldHeight), scale_, this);

    c.label(this, QRectF(kLeft, 1140, kNarrow, kLabelHeight), tr("Height *"));
    heightButton_ = new UIStandardSelectButton(c.frame(kLeft, 1208, kNarrow, kFieldHeight), scale_, this);
    heightButton_->setAvailableItems(UISettingsUnitView::heightAvailablesArray());
    QLabel* reference = c.label(this, QRectF(kLeft, 1293, kNarrow, 32), QStringLiteral("Ref.max power 75 W"));
    reference->setFont(StandardFonts::thin(26 * scale_));
    reference->setStyleSheet(QStringLiteral("color: #9ca8ba;"));
    c.label(this, QRectF(476, 1140, kNarrow, kLabelHeight), tr("Weight *"));
    weightButton_ = new UIStandardSelectButton(c.frame(476, 1208, kNarrow, kFieldHeight), scale_, this);
    weightButton_->setAvailableItems(UISettingsUnitView::weightAvailablesArray());

    c.label(this, QRectF(kLeft, 1352, kWide, kLabelHeight), tr("Pacemaker"));
    paceButtons_ = addRadioGroup(1420, {tr("YES"), tr("NO"), tr("Unknow")}, &UIPatientInformationView::paceButtonAction);
}

void UIPatientInformationView::buildSaveButton()
{
    // The right edge lines up with the Technician field: 1247 + 335 = 1582, less the width 232,
    // gives a left edge of 1350. The vertical place is measured from the bottom of the page,
    // unlike the other controls.
    const QRectF frame((1247 + kNarrow - kSaveWidth) * scale_, height() - kSaveBottom * scale_, kSaveWidth * scale_,
                       kFieldHeight * scale_);
    saveButton_ = new StandardStateButton(frame, this);
    const QColor teal = Tolvane::colorFromHEXString(QStringLiteral("52b6b8"));
    saveButton_->setBackgroundImage(Tolvane::createImageWithColor(teal, frame.size()), ControlState::Normal);
    saveButton_->setBackgroundImage(Tolvane::createImageWithColor(Tolvane::colorFromHEXString(QStringLiteral("52b6b8"), 0.4f),
                                                                  frame.size()),
                                    ControlState::Disabled);
    saveButton_->setTitleColor(Qt::white, ControlState::Normal);
    saveButton_->setTitleColor(Tolvane::colorFromHEXString(QStringLiteral("ffffff"), 0.4f), ControlState::Disabled);
    saveButton_->setCornerRadius(16 * scale_);
    saveButton_->setClipsToBounds(true);
    saveButton_->setFont(StandardFonts::medium(34 * scale_));
    saveButton_->setTitle(tr("Save"));
    connect(saveButton_, &QAbstractButton::clicked, this, &UIPatientInformationView::saveButtonAction);
}

void UIPatientInformationView::setPatient(Patient* patient)
{
    patient_ = patient;
    // Without a patient the button's title is all that changes; the controls keep what they hold,
    // and Save will create the patient.
    if (!patient) {
        saveButton_->setTitle(tr("Next"));
        return;
    }
    saveButton_->setTitle(tr("Save"));
    idTextField_->setText(patient->identifier());
    firstNameTextField_->setText(patient->firstname());
    lastNameTextField_->setText(patient->lastname());
    addressTextField_->setText(patient->address());
    emailTextField_->setText(patient->email());
    telTextField_->setText(patient->mobile());
    departmentInput_->setText(patient->department());
    medicalHistoryTextView_->setPlainText(patient->descrip());
    refDoctorInput_->setText(patient->refMD());
    techDoctorInput_->setText(patient->technician());

    const int64_t gender = patient->gender();
    // Code 1 marks the first button and 3 the last. A stored 0 marks none, and Save then asks for
    // the gender.
    for (int i = 0; i < genderButtons_.size(); ++i)
        genderButtons_[i]->setSelected(gender == i + 1);
    birthDateView_->setBirthday(patient->birthday());
    // An unset pacemaker is tested first, so that it shows as unknown and is not taken for a plain
    // "no".
    const int64_t pace = !patient->pacemaker.isSet() ? kPaceUnknown : patient->pacemaker() ? kPaceYes : kPaceNo;
    SettingsSectionControls::selectOnly(paceButtons_, paceButtons_[int(pace - 1)]);

    // The list is fetched anew each time, so an entry added for one patient's exact value does not
    // stay for the next.
    showStored(heightButton_, UISettingsUnitView::heightAvailablesArray(),
               UISettingsUnitView::heightStringWith(patient->height()), patient->height());
    showStored(weightButton_, UISettingsUnitView::weightAvailablesArray(),
               UISettingsUnitView::weightStringWith(patient->weight()), patient->weight());
    setFocus();
}

void UIPatientInformationView::setEditable(bool editable)
{
    editable_ = editable;
    for (UIStandardInputTextField* field : {idTextField_, addressTextField_, firstNameTextField_, telTextField_,
                                            lastNameTextField_, emailTextField_, departmentInput_, refDoctorInput_,
                                            techDoctorInput_})
        field->setEnabled(editable);
    // The history button is listed on its own, because the text view that holds it is made
    // read-only below and not disabled, which would have disabled its child as well.
    for (QWidget* control : QList<QWidget*>{birthDateView_, heightButton_, weightButton_, historyButton_, saveButton_})
        control->setEnabled(editable);
    for (UIStandardRadioSelectButton* radio : genderButtons_ + paceButtons_)
        radio->setEnabled(editable);
    medicalHistoryTextView_->setReadOnly(!editable);
}

void UIPatientInformationView::genderButtonAction(UIStandardRadioSelectButton* sender)
{
    SettingsSectionControls::selectOnly(genderButtons_, sender);
}

void UIPatientInformationView::paceButtonAction(UIStandardRadioSelectButton* sender)
{
    SettingsSectionControls::selectOnly(paceButtons_, sender);
}

void UIPatientInformationView::historyButtonAction()
{
    PatientsMainScreen* mainScreen = PatientsMainScreen::shared();
    // The picker belongs to the main screen, so without one the button does nothing.
    if (!mainScreen)
        return;
    // The chosen text goes into the text view alone; like typed text, it reaches the patient with
    // the next Save.
    mainScreen->pickMedicalHistory(this, medicalHistoryTextView_->toPlainText(),
                                   [this](const QString& text) { medicalHistoryTextView_->setChosenText(text); });
}

int64_t UIPatientInformationView::genderCode() const
{
    for (int i = 0; i < genderButtons_.size(); ++i) {
        if (genderButtons_[i]->isSelected())
            return i + 1;
    }
    // Zero is no valid code; firstFailure uses it to tell that no button is selected.
    return 0;
}

// With no button selected the answer is unknown, which is why firstFailure has no check for the
// pacemaker.
int64_t UIPatientInformationView::pacemakerCode() const
{
    if (paceYESButton()->isSelected())
        return kPaceYes;
    return paceNOButton()->isSelected() ? kPaceNo : kPaceUnknown;
}

// Stops at the first failing check, so the user gets one warning at a time, together with the
// control to go to. ID, address, phone and e-mail are left out on purpose of the form: their hints
// say that they are saved as typed.
std::optional<UIPatientInformationView::Check> UIPatientInformationView::firstFailure() const
{
    if (!firstNameTextField_->available())
        return Check{nameWarning(tr("First name"), firstNameTextField_->text()), firstNameTextField_};
    if (!lastNameTextField_->available())
        return Check{nameWarning(tr("Last name"), lastNameTextField_->text()), lastNameTextField_};
    if (genderCode() == 0)
        return Check{tr("Gender not set."), maleButton()};
    if (!birthDateView_->birthday())
        return Check{tr("Birthday not set."), birthDateView_};
    return std::nullopt;
}

std::optional<QString> UIPatientInformationView::failedCheck() const
{
    const auto failure = firstFailure();
    return failure ? std::optional(failure->message) : std::nullopt;
}

void UIPatientInformationView::showWarning(const Check& check)
{
    QWidget* control = check.control;
    // The control is captured by itself, because check refers to a local of the caller that may be
    // gone when the callback runs.
    PatientAlerts::tell(tr("Warning"), check.message, [control] {
        if (control->focusPolicy() != Qt::NoFocus)
            control->setFocus();
    });
}

// Call it only after firstFailure found nothing: the birthday is dereferenced without a test, and
// gender would otherwise be written as 0.
void UIPatientInformationView::writeInto(Patient& patient) const
{
    patient.identifier = idTextField_->text();
    patient.lastname = lastNameTextField_->text();
    patient.firstname = firstNameTextField_->text();
    patient.gender = genderCode();
    switch (pacemakerCode()) {
    case kPaceYes:
        patient.pacemaker = true;
        break;
    case kPaceNo:
        patient.pacemaker = false;
        break;
    default:
        // Clears the value where a "no" would store false, so that setPatient shows unknown again
        // next time.
        patient.pacemaker.clear();
    }
    patient.birthday = *birthDateView_->birthday();
    patient.height = heightButton_->inner();
    patient.weight = weightButton_->inner();
    patient.address = addressTextField_->text();
    patient.email = emailTextField_->text();
    patient.mobile = telTextField_->text();
    patient.descrip = medicalHistoryTextView_->toPlainText();
    patient.department = departmentInput_->text();
    patient.refMD = refDoctorInput_->text();
    patient.technician = techDoctorInput_->text();
    // Without a newly taken photo the stored one stays as it is.
    if (!pendingFaceImage_.isEmpty())
        patient.faceimage = pendingFaceImage_;
}

void UIPatientInformationView::saveButtonAction()
{
    if (const auto failure = firstFailure()) {
        showWarning(*failure);
        return;
    }
    // Noted before createPatient fills patient_, since afterwards a new patient could not be told
    // from an old one.
    const bool created = !patient_;
    if (created)
        patient_ = Patient::createPatient();
    writeInto(*patient_);
    // A save that did not reach the file must not look like one that did.
    if (!patient_->save()) {
        PatientAlerts::tell(tr("Warning"), tr("The patient could not be saved."));
        return;
    }
    // Dropped only after a successful save; after a failed one the photo stays pending, and the
    // next attempt writes it again.
    pendingFaceImage_.clear();
    if (handler_)
        handler_(created);
}

} // namespace corvana
