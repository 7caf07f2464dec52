#pragma once

#include "ecgtools/controls/NSItemObject.h"

#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <functional>

class QListWidget;

namespace corvana {

class UIStandardTableViewCell;

// The pull-down's list: a pop-up window that opens below its anchor rectangle, marks the
// current choice, reports the chosen entry and closes. Escape or a press outside closes it,
// and that press still reaches the control under it. It deletes itself when closed.
// Main thread only.
class UIStandardSelectViewController : public QWidget
{
    Q_OBJECT
public:
    using Handler = std::function<void(const NSItemObject& item)>;

    explicit UIStandardSelectViewController(float scale, QWidget* parent = nullptr);

    void setFromView(QWidget* view) { m_fromView = view; }
    // The controller's own view until an anchor view is set.
    QWidget* fromView() { return m_fromView ? m_fromView.data() : this; }
    void setFromViewRect(const QRectF& rect) { m_fromViewRect = rect; }
    QRectF fromViewRect() const { return m_fromViewRect; }

    void setAvailableItems(const NSItemObjects& items);
    NSItemObjects availableItems() const { return m_availableItems; }
    void setSelectedString(const QString& text) { m_selectedString = text; }
    QString selectedString() const { return m_selectedString; }
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    Handler handler() const { return m_handler; }
    void setMaxWidth(int64_t width) { m_maxWidth = width; }
    int64_t maxWidth() const { return m_maxWidth; }
    void setMaxHeight(int64_t height) { m_maxHeight = height; }
    int64_t maxHeight() const { return m_maxHeight; }
    void setItemFont(const QFont& font);
    QFont itemFont() const { return m_itemFont; }
    float scale() const { return m_scale; }
    float singleItemHeight() const { return m_singleItemHeight; }

    // Width from the widest entry (at least 100, at most maxWidth), height from the rows.
    QSizeF preferredContentSize() const;
    // Shows the list below the anchor rectangle.
    void present();
    // Marks the entry whose text matches the current choice, ignoring case.
    void viewDidAppear();
    // The user chose a row: report it, then close. Only the first choice counts.
    void didSelectRow(int row);

    QListWidget* tableView() const { return m_table; }

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    float m_scale;
    float m_singleItemHeight;
    Handler m_handler;
    NSItemObjects m_availableItems;
    QString m_selectedString;
    int64_t m_maxWidth;
    int64_t m_maxHeight;
    QFont m_itemFont;
    QPointer<QWidget> m_fromView;
    QRectF m_fromViewRect;
    QListWidget* m_table;
    UIStandardTableViewCell* m_cell;
    bool m_chosen = false;
};

} // namespace corvana
