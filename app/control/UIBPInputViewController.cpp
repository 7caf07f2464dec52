/*
 * Lays out two pressure fields and two buttons and leaves each decision about the values to a
 * BPManualEntry, which is a child of the dialog. Changes of text or selection in either field go
 * to edited(), while the Input button and the delayed return meet in inputAction(), which passes
 * both texts on unconverted. Showing the dialog focuses the systolic field before the entry is
 * told it appeared, and the entry ends the dialog through closeRequested.
 */
#include "app/control/UIBPInputViewController.h"

#include "app/control/PressureKeys.h"
#include "ecgtools/controls/UIStandardButton.h"
#include "ecgtools/controls/UIStandardInputTextField.h"
#include "ecgtools/controls/UIStandardLabel.h"

#include <QTimer>
#include <QToolTip>

namespace corvana {

namespace {

constexpr int kWidth = 472;
constexpr int kHeight = 266;
constexpr int kFieldStyle = 1;

// Layout numbers are for scale 1; at 0.5 the rectangle (30, 60, 130, 60) becomes (15, 30, 65, 30).
QRectF scaled(qreal x, qreal y, qreal w, qreal h, float s)
{
    return {x * s, y * s, w * s, h * s};
}

// The dialog raises no alert over itself: a refused key shows what the field takes, under it.
void showHelp(QLineEdit* field)
{
    // QToolTip takes screen coordinates, hence the mapping of the field's lower left corner. An
    // empty text would hide the tip, so the field's toolTip() must hold the help.
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), field->toolTip(), field);
}

} // namespace

UIBPInputViewController::UIBPInputViewController(BPManualEntry::Handler handler, std::function<void()> cancelHandler,
                                                 float scale, int autoCancelMs, QWidget* parent)
    : QWidget(parent)
    , scale_(scale)
    , entry_(new BPManualEntry(std::move(handler), std::move(cancelHandler), autoCancelMs, this))
{
    const float s = scale;
    resize(preferredContentSize());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    diaLabel_ = new UIStandardLabel(scaled(30, 60, 130, 60, s), s, this);
    diaLabel_->setText(QStringLiteral("Sys/Dia:"));
    sysInput_ = new UIStandardInputTextField(scaled(180, 60, 120, 60, s), s, this);
    sysInput_->setHelpString(QStringLiteral("Sys: 10-299"));
    sysLabel_ = new UIStandardLabel(scaled(300, 60, 20, 60, s), s, this);
    sysLabel_->setText(QStringLiteral("/"));
    sysLabel_->setAlignment(Qt::AlignCenter);
    diaInput_ = new UIStandardInputTextField(scaled(320, 60, 120, 60, s), s, this);
    diaInput_->setHelpString(QStringLiteral("Dia: 10 - 299"));
    for (UIStandardInputTextField* field : {sysInput_, diaInput_}) {
        field->setStyle(kFieldStyle);
        field->setRegex(QString::fromLatin1(BPManualEntry::kPattern));
        connect(field, &QLineEdit::textChanged, entry_, &BPManualEntry::edited);
        connect(field, &QLineEdit::selectionChanged, entry_, &BPManualEntry::edited);
    }
    // The result serves PressureKeys, which shares this lambda; the returnPressed connection
    // discards it.
    const auto toDiastolic = [this] {
        diaInput_->setFocus();
        return true;
    };
    connect(sysInput_, &QLineEdit::returnPressed, diaInput_, toDiastolic);
    PressureKeys::take(sysInput_, diaInput_, {toDiastolic, showHelp});
    connect(diaInput_, &QLineEdit::returnPressed, this, [this] {
        diaInput_->clearFocus();
        // With the dialog as context, the pending call is dropped if the dialog is destroyed
        // within the 200 ms.
        QTimer::singleShot(kReturnDelayMs, this, &UIBPInputViewController::inputAction);
    });

    // Both buttons hang on the lower right corner. At scale 1 the size is 472 x 266, so Input
    // starts at x 322 and Cancel at 172, both at y 176, with 30 between them and to the edges.
    const QSize size = preferredContentSize();
    okButton_ = new UIStandardButton(QRectF(size.width() - 150 * s, size.height() - 90 * s, 120 * s, 60 * s), s, this);
    okButton_->setTitle(QStringLiteral("Input"));
    cancelButton_ = new UIStandardButton(QRectF(size.width() - 300 * s, size.height() - 90 * s, 120 * s, 60 * s), s, this);
    cancelButton_->setTitle(QStringLiteral("Cancel"));
    connect(okButton_, &QAbstractButton::clicked, this, &UIBPInputViewController::inputAction);
    connect(cancelButton_, &QAbstractButton::clicked, entry_, &BPManualEntry::cancel);
    // Closing also hides the dialog, so hideEvent() calls cancel() once more after an Input or
    // Cancel already dealt with; the entry must let that second call pass without effect.
    connect(entry_, &BPManualEntry::closeRequested, this, &QWidget::close);
}

QSize UIBPInputViewController::preferredContentSize() const
{
    return {qRound(kWidth * scale_), qRound(kHeight * scale_)};
}

void UIBPInputViewController::inputAction()
{
    entry_->input(sysInput_->text(), diaInput_->text());
}

void UIBPInputViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    sysInput_->setFocus();
    entry_->appeared();
}

void UIBPInputViewController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Closed some other way than Input or Cancel: still no value, and the controls come back.
    entry_->cancel();
}

} // namespace corvana
