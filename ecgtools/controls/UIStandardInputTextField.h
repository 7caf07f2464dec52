#pragma once

#include <QColor>
#include <QLineEdit>
#include <QRectF>

#include <cstdint>
#include <functional>

namespace corvana {

// The one-line input of every form. It accepts every keystroke and shows by colour whether
// the whole text matches the owner's pattern; the owner asks `available()` before using
// the text.
// Main thread only.
class UIStandardInputTextField : public QLineEdit
{
    Q_OBJECT
public:
    using ChangedHandler = std::function<void(const QString& text)>;

    UIStandardInputTextField(const QRectF& frame, float scale = 1.0f, QWidget* parent = nullptr);

    // Takes effect at the next change or focus change.
    void setRegex(const QString& pattern);
    QString regex() const { return m_regex; }
    // True without a pattern; otherwise true when the whole text matches it. A pattern
    // that does not compile accepts nothing.
    bool available() const;

    void setChangedHandler(ChangedHandler handler) { m_changedHandler = std::move(handler); }
    ChangedHandler changedHandler() const { return m_changedHandler; }
    void setStyle(int64_t style);
    int64_t style() const { return m_style; }
    void setHelpString(const QString& help);
    QString helpString() const { return m_helpString; }
    // Not editable: faded and closed to input; setting it back only stores the flag.
    void setEditable(bool editable);
    bool editable() const { return m_editable; }

    // The field's notice of a change of text or selection: report, then colour.
    void textFieldDidChangeSelection();

    // Whether the face shows the text as not matching the pattern.
    bool showsInvalid() const { return m_invalidShown; }

    QColor backgroundColor() const { return m_background; }
    QColor borderColor() const { return m_border; }
    qreal borderWidth() const { return m_borderWidth; }
    QColor textColor() const;
    float screenRatio() const { return m_screenRatio; }

signals:
    // The face turned to or from the colours of a text that does not match the pattern.
    void invalidShownChanged(bool invalid);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setColors(const QColor& background, const QColor& border);
    void setTextColor(const QColor& color);
    // Repaints and tells when the invalid look came or went.
    void faceChanged();

    float m_screenRatio;
    QColor m_failedBgColor;
    QColor m_failedBdColor;
    QColor m_successBgColor;
    QColor m_successBdColor;
    QColor m_defaultBgColor;
    QColor m_defaultBdColor;
    QColor m_disableTextColor;
    QColor m_disableBgColor;
    QColor m_editableTextColor;
    bool m_editable = true;
    ChangedHandler m_changedHandler;
    QString m_regex;
    int64_t m_style = 0;
    QString m_helpString;

    QColor m_background;
    QColor m_border;
    qreal m_borderWidth = 0;
    bool m_invalidShown = false;
};

} // namespace corvana
