#pragma once

#include "app/patients/PatientCell.h"

namespace corvana {

class NameLinesView;

// A patient tile of the grid: face, name, gender, age, height and weight, new-test and history
// buttons at the top, edit and delete at the bottom. Main thread.
class UIPatientCollectionViewCell : public PatientCell
{
    Q_OBJECT
public:
    UIPatientCollectionViewCell(const QSizeF& size, float scale, QWidget* parent = nullptr);

    NameLinesView* nameLines() const { return nameLines_; }
    QLabel* genderValueLabel() const { return genderValueLabel_; }
    QLabel* ageValueLabel() const { return ageValueLabel_; }
    QLabel* heightValueLabel() const { return heightValueLabel_; }
    QLabel* weightValueLabel() const { return weightValueLabel_; }

    static constexpr qreal kWidth = 640;
    static constexpr qreal kHeight = 700;

protected:
    void fillTexts(const Patient& patient) override;

private:
    QFont nameFont() const;
    QFont valueFont() const;
    QLabel* label(const QRectF& designFrame, const QFont& font, const char* color, const QString& text = {});
    StandardStateButton* textButton(const QRectF& designFrame, const QString& title, const QString& picture);

    NameLinesView* nameLines_;
    int nameBoxHeight_; // the room of a name on one line
    QList<QLabel*> rows_; // the captions and values under the name
    int rowsShift_ = 0;
    QLabel* genderValueLabel_;
    QLabel* ageValueLabel_;
    QLabel* heightValueLabel_;
    QLabel* weightValueLabel_;
};

} // namespace corvana
