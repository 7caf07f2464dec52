#pragma once

#include "protocolui/FieldLook.h"

#include <QLineEdit>

namespace corvana {

class UIECGInputTextFieldDelegate;

// One cell of a stage row: a number or a time (m:ss, "--:--" for none). A time field takes
// single digits only, where a time can still hold them, and mends a half-typed time when
// editing ends. The border shows editing (thick teal) and a value no test can run (red).
// Every change of text or caret goes to the delegate, the stage row.
//
// Main thread only.
class UIECGInputTextField : public QLineEdit
{
    Q_OBJECT
public:
    enum class ECGInputType : int { value = 0, time = 1, none = 3 };

    static const QColor kValidateColor; // a value no test can run
    static const QColor kBorderColor;   // at rest
    static const QColor kCornerColor;   // while edited

    explicit UIECGInputTextField(const QRectF& frame, QWidget* parent = nullptr);

    ECGInputType inputType() const { return m_inputType; }
    void setInputType(ECGInputType type);
    bool isValidate() const { return m_isValidate; }
    void setIsValidate(bool valid);
    bool isTVSelected() const { return m_isTVSelected; }
    void setEcgTextFieldDelegate(UIECGInputTextFieldDelegate* delegate) { m_delegate = delegate; }
    UIECGInputTextFieldDelegate* ecgTextFieldDelegate() const { return m_delegate; }
    // Off: clicks pass through to the row and the field never takes focus.
    void setUserInteractionEnabled(bool enabled);
    bool isUserInteractionEnabled() const { return m_interactive; }

    void updateBorder();
    const FieldLook& look() const { return m_look; }

    // The time filter for text about to be typed or pasted at the caret; it may first move
    // the caret behind the colon. Deletions are always accepted; the colon outlives them.
    bool shouldChangeCharacters(const QString& replacement);
    // What editing leaves of a time text: '5:' -> '5:00', ':30' -> '00:30', '05:30' -> '5:30',
    // '12:75' -> '12:59', '' or ':' -> "--:--".
    static QString repairedTimeText(const QString& text);

    // The first begin-editing request after the stage table editor opened is refused, so
    // that opening it never starts editing a stage.
    static bool suppressFirstEdit() { return s_suppressFirstEdit; }
    static void setSuppressFirstEdit(bool suppress) { s_suppressFirstEdit = suppress; }
    // Set by the first change to a stage field and kept for the life of the process.
    static bool isProtocolEdited() { return s_isProtocolEdited; }
    static void setProtocolEdited(bool edited) { s_isProtocolEdited = edited; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool acceptsKey(QKeyEvent* event);
    void stepOverColon(bool forward);
    void putBackColon();
    int caretOffset() const;
    bool textFieldShouldBeginEditing();
    void textFieldDidBeginEditing();
    void textFieldDidChangeSelection(bool textChanged);
    void textFieldDidEndEditing();

    static inline bool s_suppressFirstEdit = true;
    static inline bool s_isProtocolEdited = false;

    ECGInputType m_inputType = ECGInputType::time;
    bool m_isValidate = true;
    bool m_isTVSelected = false;
    bool m_interactive = true;
    bool m_swallowPress = false;
    UIECGInputTextFieldDelegate* m_delegate = nullptr;
    FieldLook m_look;
};

} // namespace corvana
