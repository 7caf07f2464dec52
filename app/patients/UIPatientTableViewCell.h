#pragma once

#include "app/patients/PatientCell.h"

#include <QList>

namespace corvana {

class NameLinesView;

// A patient row of the table: face, name, gender, age, the newest test's date, duration,
// protocol and summary, and the four buttons kept at the right edge. Main thread.
class UIPatientTableViewCell : public PatientCell
{
    Q_OBJECT
public:
    UIPatientTableViewCell(const QSizeF& size, float scale, QWidget* parent = nullptr);

    NameLinesView* nameLines() const { return nameLines_; }
    QLabel* genderLabel() const { return labels_[0]; }
    QLabel* ageLabel() const { return labels_[1]; }
    QLabel* ecgTimeLabel() const { return labels_[2]; }
    QLabel* exerciseDurationLabel() const { return labels_[3]; }
    QLabel* schemeNameLabel() const { return labels_[4]; }
    QLabel* commentLabel() const { return labels_[5]; }

    static constexpr qreal kHeight = 160;

protected:
    void fillTexts(const Patient& patient) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont textFont() const;

    NameLinesView* nameLines_;
    QList<QLabel*> labels_; // the columns after the name
};

} // namespace corvana
