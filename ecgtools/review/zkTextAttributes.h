#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace corvana {

// How a label of an ECG drawing looks: font, text colour, background and horizontal
// alignment. Text is set at the top of its rectangle on one line, its letters whole where the
// rectangle is as high as they are; the background fills the box of the text.
class zkTextAttributes
{
public:
    zkTextAttributes() = default;
    zkTextAttributes(QFont font, QColor color, Qt::Alignment alignment = Qt::AlignHCenter,
                     QColor background = Qt::transparent);

    const QFont& font() const { return m_font; }
    const QColor& color() const { return m_color; }
    const QColor& background() const { return m_background; }
    Qt::Alignment alignment() const { return m_alignment; }

    void draw(QPainter& painter, const QRectF& rect, const QString& text) const;

    // The line to set one line of text in so that its letters stand whole in `rect`, placed
    // as `alignment` places it there: the face's line keeps room above the letters for taller
    // scripts, and where `rect` is lower than that line the text moves up by what it lacks,
    // never past the letters' top. A rectangle at least as high as the line is kept as it is.
    static QRectF wholeLine(const QRectF& rect, const QFont& font, Qt::Alignment alignment);

private:
    QFont m_font;
    QColor m_color{Qt::black};
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    QColor m_background{Qt::transparent};
};

} // namespace corvana
