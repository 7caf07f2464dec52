#pragma once

#include <QRectF>
#include <QTextEdit>

#include <cstdint>

namespace corvana {

// The multi-line text area of the forms, with the look of the standard field and wide
// line spacing.
// Main thread only.
class UIStandardInputTextView : public QTextEdit
{
    Q_OBJECT
public:
    UIStandardInputTextView(const QRectF& frame, float scale, QWidget* parent = nullptr);
    // Creation without a scale is refused: logs and yields no control.
    static UIStandardInputTextView* create(const QRectF& frame, QWidget* parent = nullptr);

    // 0 plain (no visible border), 1 bordered; other numbers only stored.
    void setStyle(int64_t style);
    int64_t style() const { return m_style; }
    float screenRatio() const { return m_screenRatio; }
    qreal lineSpacing() const;

    // The most characters typing, pasting or a choice may make the text hold; text set by the
    // program stays whole, so that nothing stored is cut. -1, no limit, at first.
    void setMaxLength(int characters) { m_maxLength = characters; }
    int maxLength() const { return m_maxLength; }
    // A text the user chose (a phrase picker's result): grows the text to the most characters
    // at most.
    void setChosenText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // The characters input may still add, the selection it replaces counted free.
    qsizetype room() const;
    void applyStyle();
    void applyLineSpacing();

    float m_screenRatio;
    int64_t m_style = 0;
    bool m_spacing = false;
    int m_maxLength = -1;
};

} // namespace corvana
