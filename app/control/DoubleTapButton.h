#pragma once

#include <QPushButton>

namespace corvana {

// A button that answers only to a double tap, so a stray touch cannot stop the device.
class DoubleTapButton : public QPushButton
{
    Q_OBJECT

public:
    explicit DoubleTapButton(QWidget* parent = nullptr);

signals:
    void doubleTapped();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace corvana
