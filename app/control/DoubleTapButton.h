#pragma once

#include <QPushButton>
#include <QTimer>

class QLabel;

namespace corvana {

// A button that answers only to a second tap, so a stray touch cannot stop the device. A first
// tap arms it long enough to read its hint and tap again: it shows its pressed picture in a ring
// and the hint beside it for as long as a second tap stops, quick as a double tap or slow.
class DoubleTapButton : public QPushButton
{
    Q_OBJECT

public:
    explicit DoubleTapButton(const QString& hint, QWidget* parent = nullptr);

    bool armed() const { return armTimer_.isActive(); }
    // The hint's own small window, shown under the button while it is armed.
    QLabel* hint() const { return hint_; }

signals:
    void doubleTapped();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void arm();
    void disarm();
    void confirm();

    QTimer armTimer_;
    QLabel* hint_;
    bool stoppedByLastPress_ = false;
};

} // namespace corvana
