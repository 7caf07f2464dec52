#pragma once

#include <QColor>
#include <QWidget>

namespace corvana {

// One second's bar of the one-lead ST value line: a vertical gradient from the ST colour at its
// far end to the band colour at the zero line. Main thread only.
class UISTCellView : public QWidget
{
public:
    explicit UISTCellView(float scale, QWidget* parent = nullptr);

    static constexpr float kNoValue = -1000;

    // A value below -10 mV marks a cell without a value and is not drawn.
    void setStValue(float mv);
    void setLead(int lead) { lead_ = lead; }
    void setIndex(int index) { index_ = index; }
    float stValue() const { return stValue_; }
    int lead() const { return lead_; }
    int index() const { return index_; }

    // The colours at the top and the bottom of the bar.
    QColor topColor() const;
    QColor bottomColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float radius_;
    float stValue_ = kNoValue;
    int lead_ = 12;
    int index_ = 0;
};

} // namespace corvana
