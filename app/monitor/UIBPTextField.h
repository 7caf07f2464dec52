#pragma once

#include <QLineEdit>

#include <functional>
#include <optional>

namespace corvana {

// One of the two fields with which the clinician types a blood pressure over the left panel's
// value labels. Each takes digits only, at most three. Return, "/" or a fourth digit in the
// systolic field checks it and moves on, the digit starting the diastolic value; a pasted pair
// fills both; return in the diastolic field checks the pair, hands it to the diastolic field's
// handler and empties both. A refusal says how to type the pressure. While neither is edited
// both are transparent and empty so the labels show through.
// Main thread only.
class UIBPTextField : public QLineEdit
{
    Q_OBJECT

public:
    using Handler = std::function<void(float systolic, float diastolic)>;
    static constexpr float kMinimum = 10.0f;
    static constexpr float kMaximum = 300.0f;

    UIBPTextField(const QRectF& frame, float scale, QWidget* parent = nullptr);
    // Wires the two fields to each other and gives them the pressure keys.
    static void pairUp(UIBPTextField* systolic, UIBPTextField* diastolic);

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    const Handler& handler() const { return m_handler; }
    void setSystolicField(UIBPTextField* field) { m_systolicField = field; }
    void setDiastolicField(UIBPTextField* field) { m_diastolicField = field; }
    UIBPTextField* systolicField() const { return m_systolicField; }
    UIBPTextField* diastolicField() const { return m_diastolicField; }

    // The typed pressure: the whole text, blanks around it allowed, as one finite number;
    // nothing for text that is not one ("120abc", "").
    static std::optional<float> pressureValue(const QString& text);
    static bool inRange(std::optional<float> value);

    // Empties both fields, as when the entry ends with its phase: what was typed, refused or
    // not, belongs to no later reading.
    void emptyPair();
    // Return key; true as the base field answers.
    bool textFieldShouldReturn();
    // Leaving a field holding a value above the range or below 0 takes the focus back.
    void textFieldDidEndEditing();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Teal text while enabled, light grey while not.
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isSystolic() const { return m_systolicField == this; }
    bool isDiastolic() const { return m_diastolicField == this; }
    // The alert for this field's value, with how to type it.
    void refuse() const;
    // The systolic value checked and, when it passes, the diastolic field given the keyboard.
    bool moveOn();
    // Clear, empty and not being edited: the value label below shows through.
    bool isIdle() const { return !hasFocus() && text().isEmpty() && !autoFillBackground(); }
    void setPairBackground(const QColor& color);
    void setBackground(const QColor& color);
    void colourText();

    Handler m_handler;
    UIBPTextField* m_systolicField = nullptr;
    UIBPTextField* m_diastolicField = nullptr;
};

} // namespace corvana
