#include "app/patients/UIPatientTableViewCell.h"

#include "app/records/Patient.h"
#include "app/records/StressTest.h"
#include "ecgtools/controls/StandardFonts.h"
#include "ecgtools/controls/StandardStateButton.h"

#include <QLabel>

namespace corvana {

namespace {

constexpr qreal kButtonSize = 80;
constexpr qreal kButtonsFromRight = 350;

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
    resize(size.toSize());
    setBackgroundColor(Qt::white);
    makeFace(QRectF(50 * scale, 44 * scale, 96 * scale, 96 * scale), 3);
    qreal x = (50 + 96 + 40) * scale;
    for (const Column& column : kColumns) {
        auto* label = new QLabel(this);
        label->setGeometry(QRectF(x, 60 * scale, column.width * scale, 36 * scale).toRect());
        label->setFont(StandardFonts::medium(32 * scale));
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
    nameLabel()->setText(patient.name());
    genderLabel()->setText(patient.genderString());
    ageLabel()->setText(patient.ageString());
    const QList<StressTest*> tests = patient.myStressTests();
    const StressTest* newest = tests.isEmpty() ? nullptr : tests.first();
    ecgTimeLabel()->setText(newest ? newest->dateString() : QString());
    exerciseDurationLabel()->setText(newest ? newest->durationString() : QString());
    schemeNameLabel()->setText(newest ? newest->schemeName() : QString());
    commentLabel()->setText(newest ? newest->summery() : QString());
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
