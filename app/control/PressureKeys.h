#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QLineEdit;

namespace corvana {

// What a pair of blood-pressure fields takes from the user: digits, at most three a field, which
// every pressure in mmHg fits, so a field always shows all it holds. "/" in the systolic field,
// as a pressure is written, moves on to the diastolic field, and so does a digit typed beyond
// the systolic field's three, which then starts the diastolic value. A pasted pair ("152/88",
// "152 88") fills both fields. A digit or paste that cannot be taken is refused with a word and
// the field keeps what it held; other keys are no part of a pressure and are left out. Text set
// by the program is left as it is.
// Main thread only.
class PressureKeys : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDigits = 3;

    struct Answers
    {
        // Checks the systolic value and, when it passes, gives the diastolic field the keyboard;
        // whether it did.
        std::function<bool()> moveOn;
        // Tells the user that what was typed into the field cannot be taken, and how to type.
        std::function<void(QLineEdit* field)> refuse;
    };

    // Made for the pair and owned by the systolic field.
    static void take(QLineEdit* systolic, QLineEdit* diastolic, Answers answers);
    // A whole pressure written out: systolic and diastolic digits.
    static std::optional<std::pair<QString, QString>> pairIn(const QString& text);
    // One value's digits, blanks around them allowed.
    static std::optional<QString> valueIn(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PressureKeys(QLineEdit* systolic, QLineEdit* diastolic, Answers answers);

    void watch(QLineEdit* field);
    // A key press; true when it is taken here rather than by the field.
    bool typed(QLineEdit* field, const QString& key);
    void overflow(QLineEdit* field, const QString& digit);
    // An edit by the user other than a typed key: a paste, a drop, an input method.
    void edited(QLineEdit* field, const QString& text);
    QString& before(QLineEdit* field) { return field == m_systolic ? m_systolicBefore : m_diastolicBefore; }

    QLineEdit* m_systolic;
    QLineEdit* m_diastolic;
    Answers m_answers;
    QString m_systolicBefore;
    QString m_diastolicBefore;
};

} // namespace corvana
