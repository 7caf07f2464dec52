/*
 * Holds a stage's load, the load it starts from and its times, and declares what is derived from
 * them. Setting speed, grade or power refreshes the labels at once, while the times and the
 * starting load are only stored for a later paint.
 */
#pragma once

#include "app/monitor/StageBlockView.h"

#include <QString>

namespace corvana {

// One stage of the chosen protocol before a test exists; it only displays. A speed of −1 marks
// an ergometer stage. Main thread.
class UIProtocalLevelView : public StageBlockView
{
    Q_OBJECT
public:
    UIProtocalLevelView(const QRectF& frame, float scale, QWidget* parent = nullptr);

    void setName(const QString& name);
    void setSpeed(float speed);
    void setGrade(float grade);
    void setPower(float power);
    void setGradualBg(bool gradual);
    void setDuration(float seconds) { duration_ = seconds; }
    void setTimeToTarget(float seconds) { timeToTarget_ = seconds; }
    // The load the stage changes from; fromMET uses these three values with the same
    // negative-speed rule as MET.
    void setFromSpeed(float speed) { fromSpeed_ = speed; }
    void setFromGrade(float grade) { fromGrade_ = grade; }
    void setFromPower(float power) { fromPower_ = power; }

    QString name() const { return name_; }
    float speed() const { return speed_; }
    float grade() const { return grade_; }
    float power() const { return power_; }
    float duration() const { return duration_; }
    float timeToTarget() const { return timeToTarget_; }
    float fromSpeed() const { return fromSpeed_; }
    float fromGrade() const { return fromGrade_; }
    float fromPower() const { return fromPower_; }

    // Target METs; an ergometer stage for a body of 70 kg.
    float MET() const;
    float fromMET() const;
    QString stringMETsVO2() const;
    QString stringShortMETsVO2() const;
    // Whole METs without a unit, so 4.6 reads "5".
    QString stringMETsValueOnly() const;

    void refreshNameLabel();
    // Also refreshes the background and the name line, which shows the load.
    void refreshMETLabel();
    void refreshBgColor();

protected:
    // Runs from fromMET to MET, worked out from the view's present size and times.
    std::optional<QPolygonF> profile() const override;
    QColor backgroundColor() const override;

private:
    static float METof(float speed, float grade, float power);

    QString name_;
    // At 0 a new view counts as a treadmill stage; only a negative speed means an ergometer.
    float speed_ = 0.0f;
    float grade_ = 0.0f;
    float duration_ = 0.0f;
    float power_ = 0.0f;
    float fromSpeed_ = 0.0f;
    float fromGrade_ = 0.0f;
    float fromPower_ = 0.0f;
    float timeToTarget_ = 0.0f;
};

} // namespace corvana
