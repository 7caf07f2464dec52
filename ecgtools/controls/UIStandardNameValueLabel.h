#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

class QLabel;

namespace corvana {

// A name followed by its value on one line; the value starts right after the name's text.
// Main thread only.
class UIStandardNameValueLabel : public QWidget
{
    Q_OBJECT
public:
    UIStandardNameValueLabel(const QRectF& frame, float scale, QWidget* parent = nullptr);
    // Creation without a scale is refused: logs and yields no control.
    static UIStandardNameValueLabel* create(const QRectF& frame, QWidget* parent = nullptr);

    void setString(const QString& string);
    QString string() const { return m_string; }
    // The frame width (pixels) that shows the name and the whole value on one line, wherever
    // the frame lies.
    qreal wholeWidth() const;
    // Moves the control to `frame` and lays its two labels out again.
    void setFrame(const QRectF& frame);

    QLabel* nameLabel() const { return m_nameLabel; }
    void setNameLabel(QLabel* label) { m_nameLabel = label; }
    QLabel* valueLabel() const { return m_valueLabel; }
    void setValueLabel(QLabel* label) { m_valueLabel = label; }

    float screenScale() const { return m_screenScale; }
    float space() const { return m_space; }

private:
    qreal nameWidth() const;

    float m_screenScale;
    float m_space;
    QLabel* m_nameLabel;
    QLabel* m_valueLabel;
    QString m_string;
};

} // namespace corvana
