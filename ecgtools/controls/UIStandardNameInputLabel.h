#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

#include <cstdint>

class QLabel;

namespace corvana {

class UIStandardInputTextField;

// A name, an input field and a unit on one row: the building block of the settings,
// patient and device forms. Style 0 puts the field right after the name; style 1 keeps
// the field where its owner put it and sets the unit flush right.
// Main thread only.
class UIStandardNameInputLabel : public QWidget
{
    Q_OBJECT
public:
    UIStandardNameInputLabel(const QRectF& frame, float scale, QWidget* parent = nullptr);
    // Creation without a scale is refused: logs and yields no control.
    static UIStandardNameInputLabel* create(const QRectF& frame, QWidget* parent = nullptr);

    // Puts the text into the field; the only place the field's text is set, so a redraw
    // never overwrites what the user is typing.
    void setString(const QString& string);
    QString string() const { return m_string; }
    // Lays out the row for the current texts and style (also at every draw).
    void refresh();
    // Applies at the next refresh.
    void setStyle(int64_t style) { m_style = style; }
    int64_t style() const { return m_style; }
    bool resignFirstResponder();

    QLabel* nameLabel() const { return m_nameLabel; }
    void setNameLabel(QLabel* label) { m_nameLabel = label; }
    UIStandardInputTextField* inputField() const { return m_inputField; }
    void setInputField(UIStandardInputTextField* field) { m_inputField = field; }
    QLabel* unitLabel() const { return m_unitLabel; }
    void setUnitLabel(QLabel* label) { m_unitLabel = label; }
    float screenScale() const { return m_screenScale; }
    float space() const { return m_space; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float m_screenScale;
    float m_space;
    QLabel* m_nameLabel;
    UIStandardInputTextField* m_inputField;
    QLabel* m_unitLabel;
    int64_t m_style = 0;
    QString m_string;
};

} // namespace corvana
