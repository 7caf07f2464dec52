#pragma once

#include <QList>
#include <QWidget>

class QLabel;

namespace corvana {

class StressTest;

// The two-line column header of the on-screen tabular summary: headings, a separator and the
// units; the load and ST headings follow the bound test. Main thread.
class UIReportTabularSummeryHeaderView : public QWidget
{
    Q_OBJECT
public:
    UIReportTabularSummeryHeaderView(const QRectF& frame, float scale, uint32_t stUnit, QWidget* parent = nullptr);

    void setTest(StressTest* test);
    StressTest* test() const { return test_; }

    QLabel* speedOrLoadLabel() const { return speedOrLoadLabel_; }
    QLabel* speedOrLoadUnitLabel() const { return speedOrLoadUnitLabel_; }
    QLabel* slopeOrRPMLabel() const { return slopeOrRPMLabel_; }
    QLabel* slopeOrRPMUnitLabel() const { return slopeOrRPMUnitLabel_; }
    QLabel* stUnitLabel() const { return stUnitLabel_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Placed
    {
        QLabel* label;
        int column;
        bool unit;
    };
    QLabel* addLabel(int column, const QString& text, bool unit, Qt::Alignment alignment);
    void layOut();

    float scale_;
    uint32_t stUnit_;
    StressTest* test_ = nullptr;
    QList<Placed> labels_;
    QWidget* separator_ = nullptr;
    QLabel* speedOrLoadLabel_ = nullptr;
    QLabel* speedOrLoadUnitLabel_ = nullptr;
    QLabel* slopeOrRPMLabel_ = nullptr;
    QLabel* slopeOrRPMUnitLabel_ = nullptr;
    QLabel* stUnitLabel_ = nullptr;
};

} // namespace corvana
