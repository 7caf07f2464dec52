#pragma once

#include <QWidget>

class QLabel;

namespace corvana {

class UIStandardSelectButton;

// One lead of the tester's ST page: the lead's name and a pull-down of the factors 1 to 19
// by which that lead's measured ST level is multiplied.
// Main thread only.
class STTestTableViewCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 40;
    static constexpr int kMaxRate = 19;

    explicit STTestTableViewCell(int lead, QWidget* parent = nullptr);

    int lead() const { return lead_; }
    void setLead(int lead);
    // The factor last picked; 1 until then.
    float rate() const { return rate_; }

    UIStandardSelectButton* ratioSTSelectButton() const { return ratioSTSelectButton_; }

private:
    int lead_ = 0;
    float rate_ = 1;
    QLabel* leadLabel_ = nullptr;
    UIStandardSelectButton* ratioSTSelectButton_ = nullptr;
};

} // namespace corvana
