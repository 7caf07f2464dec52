#pragma once

#include <QWidget>

namespace corvana {

class StressTest;
class UIStandardArrowLabel;

// The predicted-maximum mark over the whole progress bar: a line at the height of the test's
// predicted maximum heart rate ending in a tag "Max.Pred <value> bpm" at the bar's right end.
// Without a usable value the mark stays where it was last placed.
// Main thread only.
class UIMaxHRView : public QWidget
{
    Q_OBJECT

public:
    UIMaxHRView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    void setCurrentStressTest(StressTest* test);
    StressTest* currentStressTest() const { return m_currentStressTest; }
    void setHr1Pix(float pixels);
    float hr1Pix() const { return m_hr1Pix; }

    UIStandardArrowLabel* label() const { return m_label; }
    QWidget* lineView() const { return m_lineView; }

private:
    // Places the line and the tag with the value at the predicted maximum's height.
    void placeMark();

    float m_scale;
    UIStandardArrowLabel* m_label;
    QWidget* m_lineView;
    float m_hr1Pix = 0;
    StressTest* m_currentStressTest = nullptr;
};

} // namespace corvana
