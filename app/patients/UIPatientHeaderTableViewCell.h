#pragma once

#include <QWidget>

namespace corvana {

// The header row of the patient table: the column names on a light band. Main thread.
class UIPatientHeaderTableViewCell : public QWidget
{
    Q_OBJECT
public:
    UIPatientHeaderTableViewCell(const QSizeF& size, float scale, QWidget* parent = nullptr);
};

} // namespace corvana
