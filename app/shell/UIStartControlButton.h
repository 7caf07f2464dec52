#pragma once

#include "ecgtools/controls/StandardStateButton.h"

class QLabel;

namespace corvana {

// One large button of the start row: a picture per state ("<key>_normal", "_disable",
// "_completed"), its title under the picture and the elapsed time of its phase along the top.
// Main thread only.
class UIStartControlButton : public StandardStateButton
{
    Q_OBJECT
public:
    UIStartControlButton(const QRectF& frame, float scale, QWidget* parent = nullptr);

    virtual void setImageKey(const QString& key);
    QString imageKey() const { return imageKey_; }
    virtual void setCompleted(bool completed);
    bool completed() const { return completed_; }
    // An empty text (or a completed button) hides the label.
    void setProgress(const QString& progress);
    QString progress() const { return progress_; }
    void setWaitingForCompleted(bool waiting) { waitingForCompleted_ = waiting; }
    bool waitingForCompleted() const { return waitingForCompleted_; }

    QLabel* progressLabel() const { return progressLabel_; }
    float scale() const { return scale_; }

protected:
    // The named picture at the button's size; null (and a main-log line) when there is none.
    QImage bundleImage(const QString& name, const char* operation) const;

private:
    float scale_;
    QLabel* progressLabel_;
    bool completed_ = false;
    bool waitingForCompleted_ = false;
    QString imageKey_;
    QString progress_;
};

} // namespace corvana
