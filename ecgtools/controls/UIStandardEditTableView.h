#pragma once

#include <QListWidget>
#include <QRectF>
#include <QStringList>

#include <memory>

namespace corvana {

class UIStandardEditTableViewCell;

// A list of texts, one per row, that its owner edits through buttons: add before the
// selected row, remove it, move it up or down. Every operation changes the owner's list
// in place; the owner reads the result back from it.
// Main thread only.
class UIStandardEditTableView : public QListWidget
{
    Q_OBJECT
public:
    explicit UIStandardEditTableView(const QRectF& frame, QWidget* parent = nullptr);

    void setItemsArray(std::shared_ptr<QStringList> items);
    std::shared_ptr<QStringList> itemsArray() const { return m_items; }
    // Applies to rows shown from now on.
    void setScale(float scale);
    float scale() const { return m_scale; }

    // Inserts before the selected row, or first without a selection; clears the selection.
    void addItem(const QString& text);
    void removeItem();
    void moveUp();
    void moveDown();

    int selectedRow() const;
    void selectRow(int row);
    void reloadData();

private:
    void swapWithSelected(int other);

    float m_scale = 1.0f;
    std::shared_ptr<QStringList> m_items;
    UIStandardEditTableViewCell* m_cell = nullptr;
};

} // namespace corvana
