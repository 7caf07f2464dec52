#pragma once

#include <QFont>
#include <QStyledItemDelegate>

namespace corvana {

// One row of the protocol list: the name as the list's style draws it and, for a protocol that
// cannot be used, the reason under it in smaller type, wrapped to the row's width. Main thread only.
class UIProtocolTableViewCell : public QStyledItemDelegate
{
public:
    // The reason a row's protocol cannot be used; rows without one are drawn as the style draws them.
    static constexpr int kFaultRole = Qt::UserRole + 1;
    static constexpr qreal kFaultTextSize = 18;

    UIProtocolTableViewCell(float scale, QObject* parent = nullptr);

    // The height of a row of that width showing the reason under the name.
    int heightWithFault(const QString& fault, int width) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QRect faultRect(const QRect& row) const;

    float scale_;
    QFont faultFont_;
};

} // namespace corvana
