#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;

namespace corvana {

// What a blood-pressure field takes from the user: digits, at most three, which every pressure in
// mmHg fits, so the field always shows all it holds; whatever else is typed or pasted is left
// out. "/" in the systolic field, as a pressure is written, runs the field's `slash` (moving on
// to the diastolic field). Text set by the program is left as it is.
// Main thread only.
class PressureKeys : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDigits = 3;

    // Made for `field` and owned by it.
    static void take(QLineEdit* field, std::function<void()> slash = {});
    // The digits of `text`, at most kDigits of them.
    static QString usable(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PressureKeys(QLineEdit* field, std::function<void()> slash);

    std::function<void()> m_slash;
};

} // namespace corvana
