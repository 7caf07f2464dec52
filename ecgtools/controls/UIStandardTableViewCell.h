#pragma once

#include <QFont>
#include <QStyledItemDelegate>

namespace corvana {

// The row look of the pull-down list: the entry's text in the list's font on white, a
// pale teal band on the chosen row.
// Main thread only.
class UIStandardTableViewCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    UIStandardTableViewCell(const QFont& font, qreal rowHeight, QObject* parent = nullptr);

    void setFont(const QFont& font) { m_font = font; }
    QFont font() const { return m_font; }

    static QColor selectedColor() { return QColor::fromRgbF(0.95f, 0.98f, 0.98f); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QFont m_font;
    qreal m_rowHeight;
};

} // namespace corvana
