#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

#include <optional>

class QLabel;

namespace corvana {

class BPResult;
class UIReviewIndecatePointView;
class NSSpeedObject;

// The box beside the review cursor while the running test is reviewed: the time and the
// recorded SpO2, heart rate, last blood pressure and load of the reviewed second. Main thread.
class UIReviewIndecateDetailView : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kWidth = 327;
    static constexpr qreal kHeight = 391;

    UIReviewIndecateDetailView(float scale, QWidget* parent);

    void setSeconds(float seconds);
    void setSpo2(int spo2);
    void setHr(int hr);
    void setBpResult(const BPResult* result);
    void setSpeedObject(const std::optional<NSSpeedObject>& speed);

    // The texts as the rows show them.
    static QString timeText(float seconds);
    static QString countText(int value);
    static QString pressureText(const BPResult* result);
    // Names and values of the two load rows: speed and grade, or power and pedal rate.
    static QStringList loadTexts(const std::optional<NSSpeedObject>& speed);

    QLabel* timeValueLabel() const { return timeValueLabel_; }
    QLabel* spo2ValueLabel() const { return spo2ValueLabel_; }
    QLabel* hrValueLabel() const { return hrValueLabel_; }
    QLabel* bpValueLabel() const { return bpValueLabel_; }
    QLabel* speedLabel() const { return speedLabel_; }
    QLabel* speedValueLabel() const { return speedValueLabel_; }
    QLabel* gradeLabel() const { return gradeLabel_; }
    QLabel* gradeValueLabel() const { return gradeValueLabel_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A label of the row at design height `rowY`; its columns are placed later.
    QLabel* label(qreal rowY, const QString& text);
    // A ring, its name and its value label in one row.
    QLabel* row(qreal y, const char* colour, const QString& name, QLabel** nameLabel = nullptr);
    void layoutColumns(QLabel* timeLabel);

    float scale_;
    QImage bg_;
    QLabel* timeValueLabel_;
    QLabel* spo2ValueLabel_;
    QLabel* hrValueLabel_;
    QLabel* bpValueLabel_;
    QLabel* speedLabel_ = nullptr;
    QLabel* speedValueLabel_;
    QLabel* gradeLabel_ = nullptr;
    QLabel* gradeValueLabel_;
    QList<QLabel*> names_;
    QList<QLabel*> values_;
};

} // namespace corvana
