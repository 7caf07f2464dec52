#pragma once

#include <QStyledItemDelegate>

namespace corvana {

// The row look of the editable text list: the text after a bullet, a rounded pale band
// on the selected row. One instance paints every row of its list.
// Main thread only.
class UIStandardEditTableViewCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    UIStandardEditTableViewCell(float scale, QObject* parent = nullptr);

    // The text as a row shows it.
    static QString markedText(const QString& text);
    // The label's place in a row of the given rectangle.
    QRectF labelRect(const QRectF& row) const;
    QFont font() const;
    qreal rowHeight() const;
    float scale() const { return m_scale; }
    // Draws a row's text in its font and colour, leaving the painter as it was.
    static void drawText(QPainter& painter, const QRectF& rect, int flags, const QString& text, const QFont& font,
                         const QColor& colour);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    float m_scale;
};

} // namespace corvana
