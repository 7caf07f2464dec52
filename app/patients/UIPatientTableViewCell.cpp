/*
 * Lays out one patient row from fixed measures multiplied by the scale and fills it from a patient
 * record. The constructor places the face, the name, six labels taken from kColumns and four
 * buttons; fillTexts later writes the patient's values and those of the first listed test. The
 * order of kColumns must match the header's accessors, which pick labels by index.
 */
#include "app/patients/UIPatientTableViewCell.h"

#include "app/records/Patient.h"
#include "app/records/StressTest.h"
#include "app/records/UnfinishedTestText.h"
#include "ecgtools/controls/NameLinesView.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardStateButton.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>
#include <span>

namespace corvana {

namespace {

constexpr qreal kButtonSize = 80;
// Four buttons of 80 take 320 of these 350, which leaves 30 free at the right edge.
constexpr qreal kButtonsFromRight = 350;
constexpr qreal kTextY = 60;
constexpr qreal kTextHeight = 36;
// A long name takes more lines, centred on the row's line of texts, within the row.
constexpr qreal kNameMargin = 4;
// Kept clear before the gender column, so the name does not read on into it.
constexpr qreal kNameGap = 20;

struct Column
{
    qreal width;
    const char* color;
};

// Name, gender, age, ECG time, exercise time, protocol, comment.
constexpr Column kColumns[] = {{500, "1a364a"}, {390, "8a97ad"}, {390, "1a364a"}, {650, "8a97ad"},
                               {490, "1a364a"}, {450, "8a97ad"}, {900, "1a364a"}};

} // namespace

UIPatientTableViewCell::UIPatientTableViewCell(const QSizeF& size, float scale, QWidget* parent)
    : PatientCell(scale, parent)
{
    // A widget not yet shown gets its resize event just before it is shown, so resizeEvent first
    // runs when the four buttons exist.
    resize(size.toSize());
    setBackgroundColor(Qt::white);
    makeFace(QRectF(50 * scale, 44 * scale, 96 * scale, 96 * scale), 3);
    qreal x = (50 + 96 + 40) * scale;
    nameLines_ = new NameLinesView(kColumns[0].color, Qt::AlignLeft | Qt::AlignVCenter, this);
    nameLines_->setGeometry(QRectF(x, kTextY * scale, (kColumns[0].width - kNameGap) * scale, 0).toRect());
    // Before scaling, gender starts at 186 + 500 + 10 = 696 and age at 696 + 390 + 10 = 1096.
    x += (kColumns[0].width + 10) * scale;
    // Small screens round the font up against its box: the label grows to the font's full line.
    const int textHeight = std::max(qRound(kTextHeight * scale), QFontMetrics(textFont()).height());
    // Centred on 78 × scale, so a label grown to the font's height spreads up and down alike.
    const int textY = qRound((kTextY + kTextHeight / 2) * scale) - textHeight / 2;
    for (const Column& column : std::span(kColumns).subspan(1)) {
        auto* label = new QLabel(this);
        label->setGeometry(QRect(qRound(x), textY, qRound(column.width * scale), textHeight));
        label->setFont(textFont());
        label->setStyleSheet(QStringLiteral("color: #%1; background: transparent;").arg(QLatin1String(column.color)));
        labels_.append(label);
        x += (column.width + 10) * scale;
    }
    const QSizeF button(kButtonSize * scale, kButtonSize * scale);
    const qreal left = size.width() - kButtonsFromRight * scale;
    addButton_ = makeButton(QRectF(QPointF(left, 45 * scale), button), QStringLiteral("add_button"));
    historyButton_ = makeButton(QRectF(QPointF(left + button.width(), 45 * scale), button), QStringLiteral("folder_button"));
    editButton_ = makeButton(QRectF(QPointF(left + 2 * button.width(), 45 * scale), button),
                             QStringLiteral("edit_table_button"));
    deleteButton_ = makeButton(QRectF(QPointF(left + 3 * button.width(), 45 * scale), button),
                               QStringLiteral("delete_table_button"));
}

void UIPatientTableViewCell::fillTexts(const Patient& patient)
{
    // The name view was made with height 0, so its height can be used for placing only after this
    // call.
    nameLines_->showName(patient.firstname(), patient.lastname(), textFont(), textFont(),
                         (kHeight - 2 * kNameMargin) * scale_);
    const int middle = qRound((kTextY + kTextHeight / 2) * scale_);
    const int lowest = qRound((kHeight - kNameMargin) * scale_) - nameLines_->height();
    // At scale 1 a name 100 high goes to min(78 − 50, 156 − 100) = 28, which puts its middle on
    // the texts' line at 78.
    nameLines_->move(nameLines_->x(), std::min(middle - nameLines_->height() / 2, lowest));
    genderLabel()->setText(patient.genderString());
    ageLabel()->setText(patient.ageString());
    const QList<StressTest*> tests = patient.myStressTests();
    // The first test in the list is taken as the newest. Without tests the four test columns are
    // emptied, so no earlier text stays behind.
    const StressTest* newest = tests.isEmpty() ? nullptr : tests.first();
    ecgTimeLabel()->setText(newest ? newest->dateString() : QString());
    exerciseDurationLabel()->setText(newest ? UnfinishedTestText::totalTime(*newest) : QString());
    schemeNameLabel()->setText(newest ? newest->schemeName() : QString());
    commentLabel()->setText(newest ? newest->summery() : QString());
}

QFont UIPatientTableViewCell::textFont() const
{
    return StandardFonts::medium(32 * scale_);
}

void UIPatientTableViewCell::resizeEvent(QResizeEvent*)
{
    // The buttons keep their distance to the right edge.
    int x = width() - qRound(kButtonsFromRight * scale_);
    for (StandardStateButton* button : {addButton_, historyButton_, editButton_, deleteButton_}) {
        button->move(x, button->y());
        x += button->width();
    }
}

} // namespace corvana
