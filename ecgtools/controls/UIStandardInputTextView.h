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

private:
    void applyStyle();
    void applyLineSpacing();

    float m_screenRatio;
    int64_t m_style = 0;
    bool m_spacing = false;
};

} // namespace corvana
