/*
 * Works out a protocol stage's METs from its speed, grade and power, and from them the label
 * texts, the background's strength and the profile line. The METs are not stored: a load setter
 * changes one input and refreshes the labels, and painting computes them again. A change of load
 * reaches both labels, because the name line carries the load too.
 */
#include "app/monitor/UIProtocalLevelView.h"

#include "app/records/StressTestLevel.h"
#include "ecgtools/util/Tolvane.h"

#include <QLabel>

#include <algorithm>

namespace corvana {

namespace {

constexpr float kProtocolBodyWeightKg = 70.0f;
constexpr float kVO2PerMET = 3.5f;

} // namespace

UIProtocalLevelView::UIProtocalLevelView(const QRectF& frame, float scale, QWidget* parent)
    : StageBlockView(frame, scale, parent)
{
    // Plain text keeps QLabel from reading a name with markup characters as rich text.
    nameLabel()->setTextFormat(Qt::PlainText);
}

float UIProtocalLevelView::METof(float speed, float grade, float power)
{
    // A speed of 0 still counts as a treadmill stage, here and in the load text; power decides the
    // METs only below 0.
    if (speed < 0.0f)
        return Tolvane::METwithErgometerPower(power, kProtocolBodyWeightKg);
    return Tolvane::METwithTreanmillSpeed(speed, grade);
}

float UIProtocalLevelView::MET() const
{
    return METof(speed_, grade_, power_);
}

float UIProtocalLevelView::fromMET() const
{
    return METof(fromSpeed_, fromGrade_, fromPower_);
}

QString UIProtocalLevelView::stringMETsVO2() const
{
    // The oxygen figure comes from the unrounded METs: 4.6 gives "METs: 5  Vo2: 16.1", not 17.5.
    return QString::asprintf("METs: %.0f  Vo2: %.1f", double(MET()), double(MET() * kVO2PerMET));
}

QString UIProtocalLevelView::stringShortMETsVO2() const
{
    return QString::asprintf("%.0f  %.1f", double(MET()), double(MET() * kVO2PerMET));
}

QString UIProtocalLevelView::stringMETsValueOnly() const
{
    return QString::asprintf("%.0f", double(MET()));
}

void UIProtocalLevelView::setName(const QString& name)
{
    name_ = name;
    refreshNameLabel();
}

void UIProtocalLevelView::setSpeed(float speed)
{
    speed_ = speed;
    refreshMETLabel();
}

void UIProtocalLevelView::setGrade(float grade)
{
    grade_ = grade;
    refreshMETLabel();
}

void UIProtocalLevelView::setPower(float power)
{
    power_ = power;
    refreshMETLabel();
}

void UIProtocalLevelView::setGradualBg(bool gradual)
{
    setGradualBgFlag(gradual);
    refreshBgColor();
}

void UIProtocalLevelView::refreshNameLabel()
{
    nameLabel()->setToolTip(name_);
    const QString load = QStringLiteral("(%1)").arg(StressTestLevel::loadText(speed_ >= 0.0f, speed_, grade_, power_));
    // The longest text the line paints whole: a narrow recovery block still shows its number,
    // as it does once the test runs.
    nameLabel()->setText(firstFitting(nameLabel(), {name_ + load, name_, afterFirstBlank(name_)}));
}

// Bare numbers told nothing: a narrow block keeps the METs with their unit, or shows none.
void UIProtocalLevelView::refreshMETLabel()
{
    metLabel()->setToolTip(stringMETsVO2());
    metLabel()->setText(firstFitting(metLabel(), {stringMETsVO2(), metsOnlyText(MET())}));
    refreshBgColor();
    refreshNameLabel();
    update();
}

// A repaint is enough, since backgroundColor works the colour out anew.
void UIProtocalLevelView::refreshBgColor()
{
    update();
}

// 11.5 METs give 10.5 / 21 * 0.8 + 0.1 = 0.5. The clamp takes hold above about 24.6 METs, where
// the sum would pass 1.
QColor UIProtocalLevelView::backgroundColor() const
{
    // Darker the harder the stage: 1 MET faint, 22 METs at 0.9.
    const float alpha = std::clamp((MET() - 1.0f) / 21.0f * 0.8f + 0.1f, 0.0f, 1.0f);
    return Tolvane::colorFromHEXString(QStringLiteral("23a3a6"), alpha);
}

std::optional<QPolygonF> UIProtocalLevelView::profile() const
{
    return profileLine(width(), height(), met1Pix(), fromMET(), MET(), timeToTarget_, duration_);
}

} // namespace corvana
