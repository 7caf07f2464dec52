/*
 * Builds a fixed-size dialog that proposes a maximum power and a total duration and hands the
 * accepted pair to a callback. The constructor lays out the widgets, wires both fields to
 * updateNext() and ends in refresh(), which fills in the proposals; setPatient() and showEvent()
 * run refresh() again. nextButtonAction() reads the fields back, closes the dialog and calls the
 * handler. The patient is held as a bare pointer and read again on refresh, so it has to stay
 * alive until setPatient() replaces it.
 */
#include "app/shell/UIRampAutoAskViewController.h"

#include "app/records/Patient.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>
#include <QPushButton>

namespace corvana {

namespace {

constexpr qreal kWidth = 532;
constexpr qreal kHeight = 396;
// The one gender code that counts as female; refresh() passes any other value, 0 included, to the
// power formula as male.
constexpr int64_t kFemale = 2;
constexpr const char* kLabelColour = "4c5660";

} // namespace

UIRampAutoAskViewController::UIRampAutoAskViewController(float scale, QWidget* parent)
    : QDialog(parent)
    , scale_(scale)
{
    const qreal s = scale;
    const qreal w = kWidth * s;
    const qreal h = kHeight * s;
    setFixedSize(QSizeF(w, h).toSize());
    setWindowTitle(QStringLiteral("RampAuto"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);

    QLabel* title = label(QStringLiteral("RampAuto"), QRectF(0, 0, w, 45 * s), QStringLiteral("PingFangSC-Medium"), 24,
                          "4c565f");
    title->setAlignment(Qt::AlignCenter);
    auto* separator = new QWidget(this);
    separator->setGeometry(QRectF(0, 45 * s, w, std::max<qreal>(1, s)).toRect());
    separator->setStyleSheet(QStringLiteral("background: #c7c7c7;"));
    mainLabel_ = label(QStringLiteral("Ref.max power 85 W"), QRectF(30 * s, 70 * s, w - 30 * s, 30 * s),
                       QStringLiteral("PingFangSC-Regular"), 22, "8898ad");

    label(QStringLiteral("Max power:"), QRectF(30 * s, 136 * s, 210 * s, 34 * s), QStringLiteral("PingFangSC-Medium"),
          28, kLabelColour);
    powerInput_ = new UIStandardInputTextField(QRectF(240 * s, 126 * s, 120 * s, 60 * s), s, this);
    powerInput_->setStyle(1);
    powerInput_->setRegex(kPowerPattern);
    label(QStringLiteral("W"), QRectF(powerInput_->geometry().right() + 18 * s, 136 * s, 60 * s, 34 * s),
          QStringLiteral("PingFangSC-Medium"), 28, kLabelColour);

    label(QStringLiteral("Total stress:"), QRectF(30 * s, 220 * s, 210 * s, 34 * s),
          QStringLiteral("PingFangSC-Medium"), 28, kLabelColour);
    durationInput_ = new UIStandardInputTextField(QRectF(240 * s, 210 * s, 120 * s, 60 * s), s, this);
    durationInput_->setStyle(1);
    durationInput_->setRegex(kDurationPattern);
    label(QStringLiteral("min"), QRectF(durationInput_->geometry().right() + 18 * s, 220 * s, 60 * s, 34 * s),
          QStringLiteral("PingFangSC-Medium"), 28, kLabelColour);

    nextButton_ = new QPushButton(QStringLiteral("Next"), this);
    // Measured from the bottom right corner: at scale 1 the button spans 352 to 502 of 532 and 306
    // to 366 of 396, leaving a margin of 30 on both sides.
    nextButton_->setGeometry(QRectF(w - 180 * s, h - 90 * s, 150 * s, 60 * s).toRect());
    nextButton_->setFont(StandardFonts::medium(32 * s));
    nextButton_->setStyleSheet(QStringLiteral("QPushButton { color: #ffffff; background: #1a9995; border: none;"
                                              " border-radius: %1px; }"
                                              "QPushButton:disabled { background: #9fcfcd; }")
                                   .arg(int(9 * s)));
    connect(nextButton_, &QPushButton::clicked, this, &UIRampAutoAskViewController::nextButtonAction);
    for (UIStandardInputTextField* field : {powerInput_, durationInput_})
        connect(field, &QLineEdit::textChanged, this, &UIRampAutoAskViewController::updateNext);
    refresh();
}

// The frame comes in already scaled, while the font size is multiplied by scale_ here; a caller
// that scales the size too would apply the factor twice.
QLabel* UIRampAutoAskViewController::label(const QString& text, const QRectF& frame, const QString& face, qreal size,
                                           const char* colour)
{
    auto* label = new QLabel(text, this);
    label->setGeometry(frame.toRect());
    label->setFont(StandardFonts::font(face, size * scale_));
    label->setStyleSheet(QStringLiteral("color: #%1;").arg(QLatin1String(colour)));
    return label;
}

void UIRampAutoAskViewController::setPatient(Patient* patient)
{
    patient_ = patient;
    refresh();
}

// Overwrites both fields, so whatever was typed is lost when the dialog is shown again or the
// patient is set.
void UIRampAutoAskViewController::refresh()
{
    if (patient_) {
        const int32_t power =
            Tolvane::expectedPowerWithGenderMale(patient_->gender() != kFemale, int32_t(patient_->age()),
                                                 patient_->weight(), patient_->height());
        mainLabel_->setText(QStringLiteral("Ref.max power %1 W").arg(power));
        powerInput_->setText(QString::number(power));
    } else {
        powerInput_->setText(QStringLiteral("75"));
    }
    durationInput_->setText(QStringLiteral("15"));
    // Needed although textChanged also leads there: QLineEdit stays silent when setText() brings
    // the text it already holds.
    updateNext();
}

void UIRampAutoAskViewController::updateNext()
{
    nextButton_->setEnabled(powerInput_->available() && durationInput_->available());
}

void UIRampAutoAskViewController::nextButtonAction()
{
    // This method is public and can be called without the button, so the condition that enables
    // the button is tested again.
    if (!powerInput_->available() || !durationInput_->available())
        return;
    const int minutes = durationInput_->text().toInt();
    const float power = powerInput_->text().toFloat();
    // The dialog is closed before the handler runs, so the handler finds it hidden and gets the
    // values read above.
    accept();
    if (handler_)
        handler_(minutes, power);
}

void UIRampAutoAskViewController::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    refresh();
}

} // namespace corvana
