#pragma once

#include <QPushButton>
#include <QTimer>

class QLabel;

namespace corvana {

// A button that answers only to a double tap, so a stray touch cannot stop the device. A first
// tap arms it for the double-tap interval: it shows its pressed picture in a ring and a hint
// beside it, so the clinician sees at once that a second tap is wanted.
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

    QTimer armTimer_;
    QLabel* hint_;
};

} // namespace corvana
