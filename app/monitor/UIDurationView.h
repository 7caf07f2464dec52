#pragma once

#include "ecgtools/controls/UIStandardArrowLabel.h"

#include <QRect>
#include <QString>

#include <cstdint>

namespace corvana {

// The elapsed-time arrow that rides above the progress bar just left of the present (or the
// reviewed) second. Status 3 hides it; 0 and 2 show it bright, 1 faded (a review during
// the exercise). Main thread only.
class UIDurationView : public UIStandardArrowLabel
{
    Q_OBJECT

public:
    static constexpr int64_t kHidden = 3;

    explicit UIDurationView(float scale, QWidget* parent = nullptr);

    void setStatus(int64_t status);
    int64_t status() const { return m_status; }
    void setMyBundle(const QString& bundle) { m_myBundle = bundle; }
    QString myBundle() const { return m_myBundle; }
    // The arrow's right end stops short of x; where that would run past the bar's start it stands
    // right of `figure` (the rider, in this view's parent) pointing back at it. The text is the
    // whole seconds as mm:ss.
    void moveTo(double x, float seconds, const QRect& figure);
    // Controls in this view's parent that the arrow must not cover: where it would, it stops
    // short of their left edge instead. Empty for none.
    void setKeepClearOf(const QRect& controls);
    // Where the bar lies in this view's parent; the arrow rides above its top edge, so it lives
    // in the frame around the bar. Until set, the parent is the bar.
    void setBarFrame(const QRect& frame);

    // "12:34" for 754.9 s; a fraction never rounds up, and no time (negative, not a number)
    // shows "00:00".
    static QString durationText(float seconds);

private:
    void place();

    float m_scale;
    int64_t m_status = kHidden;
    QString m_myBundle;
    QPoint m_barOrigin;
    // The x of the bar the arrow points at.
    double m_pointX = 0;
    QRect m_figure;
    QRect m_keepClear;
};

} // namespace corvana
