#pragma once

#include <QWidget>

#include <functional>

namespace corvana {

class StaticLevel;

// A pre-test phase (resting, deep breathing, warm-up) of a bound test on the progress bar: its
// name over a pale block. A tap reports the second of the phase under the pointer. Main thread.
class PretestPhaseBlock : public QWidget
{
    Q_OBJECT
public:
    using TapHandler = std::function<void(PretestPhaseBlock*, float second)>;

    PretestPhaseBlock(StaticLevel* level, const QString& name, float scale, QWidget* parent);

    StaticLevel* level() const { return level_; }
    QString name() const { return name_; }
    void setTapHandler(TapHandler handler) { tapHandler_ = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    StaticLevel* level_;
    QString name_;
    float scale_;
    TapHandler tapHandler_;
};

} // namespace corvana
