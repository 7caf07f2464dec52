#pragma once

#include <QList>
#include <QScrollArea>
#include <QSizeF>

namespace corvana {

// The scrolling list under the patient screens' tables and grid: items of one size, either
// rows as wide as the view, one under the other, or tiles that fill each line from the left
// with a margin around each. The view owns its items; dropped ones are deleted later. Main thread.
class ItemsScrollView : public QScrollArea
{
    Q_OBJECT
public:
    enum class Arrangement { Rows, Tiles };

    ItemsScrollView(Arrangement arrangement, QWidget* parent = nullptr);

    // Row height, or tile size; `margin` around each tile.
    void setItemSize(const QSizeF& size, qreal margin = 0);
    QWidget* content() const { return widget(); }
    // Replaces every item (the old ones are deleted).
    void setItems(const QList<QWidget*>& items);
    void replaceItem(int index, QWidget* item);
    void removeItem(int index);
    const QList<QWidget*>& items() const { return items_; }
    int indexOf(const QWidget* item) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();

    Arrangement arrangement_;
    QSizeF itemSize_;
    qreal margin_ = 0;
    QList<QWidget*> items_;
};

} // namespace corvana
