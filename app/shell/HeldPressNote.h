#pragma once

#include <QLabel>
#include <QTimer>

namespace corvana {

// The word beside a control that did not take a press because it had only just appeared: the
// user sees why nothing happened and what to do. It goes by itself after a few seconds, as the
// next press is taken, or as the screen changes its controls. Main thread.
class HeldPressNote : public QLabel
{
    Q_OBJECT

public:
    static inline const QString kText = QStringLiteral("This button has just appeared: press it again.");
    static constexpr int kShownMs = 4000;

    // Over `screen`, in the screen's scale.
    HeldPressNote(qreal scale, QWidget& screen);

    // Said beside `control`, a widget within the screen.
    void tell(const QWidget& control);

private:
    QWidget& screen_;
    const int gap_;
    QTimer shown_;
};

} // namespace corvana
